/*
 * Lets the user tick machinings in a dialog and appends the ids of the ticked ones to the caller's
 * list. Each row is put together from three linked records, and a parallel vector of ids
 * translates ticked rows back into machinings. A failed read gives up the whole selection before
 * the dialog opens.
 */
#include "frame/machining_selection.hpp"

#include <charconv>
#include <string>
#include <vector>

#include "common/checked_format.hpp"
#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"

namespace {

constexpr int columns = 4;

// The four cells of the row of machining `id`; false when a read fails.
bool row_cells(uint32_t id, std::u16string cells[columns], uint32_t position) {
  // The reads form a chain: the machining leads to its operation, whose tool_id leads to the tool.
  // Any broken link fails the row.
  K_MACH_ELEM machining, operation, tool;
  uint32_t operation_id = 0;
  if (!DB_attribute_get_mach_element(id, nullptr, &machining) || !DB_get_machining_operation(id, &operation_id) ||
      !DB_attribute_get_mach_element(operation_id, nullptr, &operation) || !operation.operation() ||
      !DB_attribute_get_mach_element(operation.operation()->tool_id, nullptr, &tool) || !tool.tool())
    return false;
  // This is the position in the database list, not the row index, so the numbers shown can have
  // gaps.
  cells[0] = host::from_utf8(checked_string("%d", {int(position)}));
  cells[1] = operation.operation()->name;
  const int kind = tool.tool()->kind;
  cells[2] = kind >= tool_ball && kind <= tool_bull ? frame_msg(msg_first_tool_kind_name + kind - tool_ball) : u"";
  cells[3] = diameter_cell(tool.tool()->diameter);
  return true;
}

}  // namespace

std::u16string diameter_cell(double metres) {
  // Even the largest double fits: 309 digits before the point, the point, 5 decimals and a sign
  // make 316 characters. One byte is held back for the closing zero.
  char digits[400];
  auto r = std::to_chars(digits, digits + sizeof digits - 1, convert_from_meter(metres), std::chars_format::fixed, 5);
  *r.ptr = 0;
  std::string cell(digits);
  if (cell.size() < 4) cell.insert(0, 4 - cell.size(), ' ');  // "%4.5f"
  return host::from_utf8(cell);
}

int16_t select_machinings(int16_t multi, List<uint32_t>* out, int16_t preselect) {
  if (!out) return 0;
  List<uint32_t> ids(20);
  if (!DB_attribute_get_machining_list(&ids)) return 0;
  const int headers[columns] = {msg_row_number, msg_operations, msg_tool_label, msg_diameter};
  KUI_LIST* list[columns];
  for (int c = 0; c < columns; ++c) list[c] = kui_li_init(frame_msg(headers[c]));
  // The columns belong to this function, so each way out from here on has to call this.
  auto release = [&] {
    for (KUI_LIST* column : list) kui_li_free(column);
  };
  // The id of each row, so a row never names another machining's position.
  std::vector<uint32_t> row_ids;
  for (uint32_t p = 1; p < ids.len; ++p) {
    const uint32_t* id = ids.get(p);
    if (!id) continue;
    std::u16string cells[columns];
    if (!row_cells(*id, cells, p)) {
      release();
      return 0;
    }
    // All four columns get their cell together, which keeps a row's cells at the same index in
    // each.
    for (int c = 0; c < columns; ++c) kui_li_append(list[c], cells[c].c_str());
    const bool tick = multi && (preselect == preselect_all ||
                                (preselect == preselect_shown && DB_attribute_is_toolpath_visible(*id)));
    // Ticks are kept in the first column. The size of row_ids is this row's index only until the
    // id is added below.
    if (tick) kui_li_set(list[0], int(row_ids.size()), 1);
    // With an empty entry at position 3, the machining at position 4 lands in row 2, and
    // row_ids[2] still gives its id.
    row_ids.push_back(*id);
  }
  KuiWidget* root = kui_create_column(nullptr, 0);
  kui_create_listview(root, list, columns, 15);
  // A result other than 1 drops the ticks and leaves the caller's list untouched.
  if (kui_manage_dialog(root, 264, frame_msg(msg_select_machinings)) != 1) {
    release();
    return 0;
  }
  int row = kui_li_get_first_setted(list[0]);
  if (row < 0) {
    release();
    return 0;
  }
  // Only rows that name a machining are taken; with `multi` 0 only the first ticked row.
  int16_t appended = 0;
  for (; row >= 0; row = multi ? kui_li_get_next_setted(list[0]) : -1)
    if (size_t(row) < row_ids.size() && out->append(row_ids[size_t(row)])) appended = 1;
  release();
  // The result is 1 once at least one id was appended; ids the caller's list already held stay in
  // front.
  return appended;
}
