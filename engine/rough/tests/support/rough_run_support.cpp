/*
 * Supports roughing tests with message texts, a predictable clock, owning wrappers around the
 * engine's lists, and filters for the lines a run shows. The filters recognise lines by the
 * opening words that the message texts give them, so the two must change together.
 */
#include "engine/rough/tests/support/rough_run_support.hpp"

#include <cstdlib>

#include "engine/rough/z_level_clock.hpp"

namespace {

// The clock hook receives a plain function without arguments, so its state lives here; a second
// stepping clock would restart the first.
std::int64_t clock_now = 0, clock_step = 0;
std::int64_t stepping() {
  // The reading is returned before the step is added: with a step of 10 the readings are 0, 10,
  // 20.
  const std::int64_t now = clock_now;
  clock_now += clock_step;
  return now;
}

}  // namespace

void set_rough_messages(engine_message_table& messages) {
  messages.set(16, "level %d");
  messages.set(17, "contour %d %d");
  messages.set(3, "setup %.3f");
  messages.set(4, "run %.3f");
  messages.set(5, "total %.3f");
}

stepping_z_level_clock::stepping_z_level_clock(std::int64_t step_ms) {
  clock_now = 0;
  clock_step = step_ms;
  set_z_level_clock(stepping);
}

stepping_z_level_clock::~stepping_z_level_clock() { set_z_level_clock(nullptr); }

flat_land_list::flat_land_list(const std::vector<double>& z) : list_(new MCX_Lin_List()) {
  for (double v : z) lin_append(list_, new double(v));
}

// The list holds untyped pointers, so each item is popped and deleted as a double before the list
// itself goes; whatever else is appended must also come from new double.
flat_land_list::~flat_land_list() {
  while (list_->count) delete static_cast<double*>(lin_pop(list_));
  lin_destroy(list_);
}

std::vector<double> flat_land_list::values() const {
  std::vector<double> out;
  for (int i = 0; i < list_->count; ++i) out.push_back(*static_cast<double*>(lin_item_at(list_, i)));
  return out;
}

drill_list::drill_list(const std::vector<fm_position>& points) : list_(new MCX_Lin_List()) {
  for (const fm_position& p : points) lin_append(list_, new fm_position(p));
}

// As with the flat lands, items still in the list at this point must be fm_position objects made
// with new.
drill_list::~drill_list() {
  while (list_->count) delete static_cast<fm_position*>(lin_pop(list_));
  lin_destroy(list_);
}

std::vector<fm_position> drill_list::points() const {
  std::vector<fm_position> out;
  for (int i = 0; i < list_->count; ++i) out.push_back(*static_cast<fm_position*>(lin_item_at(list_, i)));
  return out;
}

std::vector<int> level_numbers(const std::vector<std::string>& lines) {
  std::vector<int> out;
  // The prefix must stand at the very start, and the number is read from the sixth character on:
  // "level 12" gives 12.
  for (const std::string& line : lines)
    if (line.rfind("level ", 0) == 0) out.push_back(std::atoi(line.c_str() + 6));
  return out;
}

namespace {

// The space belongs to the prefix, so a longer word with the same beginning does not count.
bool contour_line(const std::string& line) { return line.rfind("contour ", 0) == 0; }

}  // namespace

std::vector<std::string> without_contour_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (!contour_line(line)) out.push_back(line);
  return out;
}

int contour_line_count(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& line : lines) n += contour_line(line) ? 1 : 0;
  return n;
}
