// Menu 6: the pair table, one pair at a time from its list.
#include <cmath>
#include <cstdint>

#include "platform/host/host_api.hpp"
#include "postproc/dialog_support.hpp"
#include "postproc/machine_file_dialogs.hpp"

namespace post {
namespace {

std::u16string pair_row(int number, const PairEntry& pair) {
  return message_text(311) + u" " + number_text(number) + u"   " + message_text(310) + u" " +
         number_text(pair.second) + u"   " + message_text(309) + u" " + number_text(pair.first) + u"   ";
}

// A typed value truncated to a whole number of int16 range.
bool to_int16(double typed, int16_t& out) {
  const double whole = std::trunc(typed);
  if (!(whole >= INT16_MIN && whole <= INT16_MAX)) return false;
  out = static_cast<int16_t>(whole);
  return true;
}

// The entry dialog of pair `index` (from 0). True when the values were stored.
bool PPEditPair(Post& pp, int index) {
  PairEntry& pair = pp.mf.pairs[index];
  double first = pair.first, second = pair.second;
  const std::u16string title = message_text(311) + u" " + number_text(index + 1);
  while (true) {
    KuiWidget* root = kui_create_column(nullptr, 0);
    kui_create_double_field(root, message_text(309).c_str(), &first, 10);
    kui_create_double_field(root, message_text(310).c_str(), &second, 10);
    if (kui_manage_dialog(root, dialog_mode, title.c_str()) != 1) return false;
    int16_t a = 0, b = 0;
    constexpr std::u16string_view range = u"a whole number from -32768 to 32767";
    if (!to_int16(first, a)) show_out_of_range(pp, 309, range);
    else if (!to_int16(second, b)) show_out_of_range(pp, 310, range);
    else {
      pair = {a, b};
      return true;
    }
  }
}

}  // namespace

void PPEditPairTable(Post& pp) {
  if (pp.mf.header.pair_count < 1) {
    show_message_box(pp, box_info, 364, 399);
    return;
  }
  bool stored = false;
  while (true) {
    std::vector<std::u16string> rows;
    for (size_t i = 0; i < stored_pairs(pp.mf.header); ++i) rows.push_back(pair_row(int(i) + 1, pp.mf.pairs[i]));
    const int chosen = run_list_dialog(message_text(351), rows, -1, 60, 12);
    if (chosen < 0) break;
    stored = PPEditPair(pp, chosen) || stored;
  }
  // Nothing was confirmed: the file stays as it is.
  if (stored) save_after_dialog(pp);
}

}  // namespace post
