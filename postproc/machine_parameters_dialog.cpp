// Menu 5: the block texts and the numbers of the machine file. The command shows the dialog until
// the stored header passes the checks.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/host/host_api.hpp"
#include "postproc/dialog_support.hpp"
#include "postproc/machine_file_commands.hpp"
#include "postproc/machine_file_dialogs.hpp"

namespace post {
namespace {

// The float fields in dialog order, each with the message that labels it; those from 408 on (the
// tenth on) stand in the second column.
std::vector<std::pair<int, float*>> float_fields(MachineFileHeader& h) {
  return {{321, &h.max_spindle},  {401, &h.limit588},     {362, &h.limit600},     {402, &h.param596},
          {403, &h.limit604},     {404, &h.params608[0]}, {405, &h.params608[1]}, {406, &h.params608[2]},
          {407, &h.params608[3]}, {408, &h.params608[4]}, {409, &h.params608[5]}, {363, &h.limit632},
          {410, &h.params636[0]}, {411, &h.params636[1]}, {412, &h.params636[2]}};
}

constexpr size_t second_column_from = 9;

// The values typed into the number fields, kept while the dialog is shown again.
struct TypedNumbers {
  double max_chars = 0, max_blocks = 0;
  std::vector<double> floats;
};

TypedNumbers typed_numbers(MachineFileHeader& h) {
  TypedNumbers t{double(h.max_chars), double(h.max_blocks), {}};
  for (auto& [label, value] : float_fields(h)) t.floats.push_back(*value);
  return t;
}

// A whole number of int32 range: `typed` truncated.
bool to_int32(double typed, int32_t& out) {
  const double whole = std::trunc(typed);
  if (!(whole >= INT32_MIN && whole <= INT32_MAX)) return false;
  out = static_cast<int32_t>(whole);
  return true;
}

bool to_float(double typed, float& out) {
  if (!(std::fabs(typed) <= FLT_MAX)) return false;
  out = static_cast<float>(typed);
  return true;
}

// Puts the typed numbers into `h`. False (shown, `h` partly set) for a value the field cannot hold.
bool put_numbers(Post& pp, const TypedNumbers& t, MachineFileHeader& h) {
  if (!to_int32(t.max_chars, h.max_chars)) return show_out_of_range(pp, 360, u"a whole number of 32 bits"), false;
  if (!to_int32(t.max_blocks, h.max_blocks)) return show_out_of_range(pp, 361, u"a whole number of 32 bits"), false;
  auto fields = float_fields(h);
  for (size_t i = 0; i < fields.size(); ++i)
    if (!to_float(t.floats[i], *fields[i].second))
      return show_out_of_range(pp, fields[i].first, u"a number within the range of a float"), false;
  return true;
}

// The dialog over the work copy `h` (block texts, short fields) and the typed numbers.
int16_t run_parameters_dialog(MachineFileHeader& h, TextBuffer& start, TextBuffer& end, TypedNumbers& t) {
  KuiWidget* root = kui_create_row(nullptr, 0);
  KuiWidget* left = kui_create_column(root, 0);
  KuiWidget* right = kui_create_column(root, 0);
  add_text_field(left, 357, start);
  add_text_field(left, 358, end);
  const std::pair<int, int16_t*> shorts[] = {{318, &h.param564}, {319, &h.param566}, {320, &h.block_increment},
                                             {330, &h.param570}, {359, &h.param572}, {351, &h.pair_count}};
  for (auto [label, value] : shorts) kui_create_short_field(left, message_text(label).c_str(), value, 8);
  kui_create_double_field(left, message_text(360).c_str(), &t.max_chars, 12);
  kui_create_double_field(left, message_text(361).c_str(), &t.max_blocks, 12);
  auto fields = float_fields(h);
  for (size_t i = 0; i < fields.size(); ++i) {
    KuiWidget* column = i >= second_column_from ? right : left;
    kui_create_double_field(column, message_text(fields[i].first).c_str(), &t.floats[i], 12);
  }
  return kui_manage_dialog(root, dialog_mode, message_text(308).c_str());
}

}  // namespace

short PPEditMachineParameters(Post& pp) {
  MachineFileHeader h = pp.mf.header;
  TextBuffer start(field_text(h.block_start), 29), end(field_text(h.block_end), 29);
  TypedNumbers typed = typed_numbers(h);
  while (true) {
    if (run_parameters_dialog(h, start, end, typed) != 1) return PPCheckHeader(pp, pp.mf.header);
    if (put_numbers(pp, typed, h)) break;
  }
  set_field_text(h.block_start, start.narrow());
  set_field_text(h.block_end, end.narrow());
  const short passed = PPCheckHeaderWarn(pp, h);
  pp.mf.header = h;
  // A header that fails is kept in memory and shown again; it never replaces a good stored one.
  const Saved saved = save_checked(pp);
  if (saved == Saved::failed) show_not_saved(pp, saved);
  if (passed && saved == Saved::written) kui_beep();
  return passed;
}

}  // namespace post
