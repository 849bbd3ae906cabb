/*
 * Holds what the operation kinds share: default values, picks, the advanced dialog, the boundary
 * given to the engine and the records stored in the host database. Lengths are kept in metres and
 * turned into millimetres where they pass to the engine. The boundary travels through static
 * storage: an install function selects a unit, fills it and sets the hooks, and the hooks then
 * read whichever unit is active. A finished operation is copied into a host record by
 * fill_host_operation, and store_machining then appends it with its tool and machining.
 */
#include "frame/operation.hpp"

#include <cstdio>
#include <limits>
#include <string>

#include "common/units.hpp"
#include "engine/core/box.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/engine_services.hpp"
#include "frame/frame_messages.hpp"
#include "frame/lead_conditions.hpp"
#include "frame/piece.hpp"
#include "frame/text_buffers.hpp"
#include "platform/host/host_api.hpp"
#include "platform/win32/native_path.hpp"

namespace {

int16_t loaded_flags[op_kind_count] = {};
// Two separate series, so an id is unique only within its group: the first operation of either
// group gets 1.
int32_t first_group_id = 1, second_group_id = 1;

// Depends on the order of the enumeration: a kind placed before op_radial joins the first series
// of ids.
bool first_group(OperationKind kind) { return kind <= op_radial; }

}  // namespace

// Hands out a reference, so callers both read and set the flag of a kind through this one
// function.
int16_t& values_loaded(OperationKind kind) { return loaded_flags[kind]; }

// Touches only the kinds listed; the flags of the others survive a piece reset.
void clear_values_loaded_on_piece_reset() {
  for (OperationKind kind : {op_parallel_planes, op_constant_z, op_spiral, op_rough, op_radial})
    loaded_flags[kind] = 0;
}

// Each call uses up a number, so an operation that is filled in but never stored leaves a gap in
// its series.
int32_t next_operation_id(OperationKind kind) { return first_group(kind) ? first_group_id++ : second_group_id++; }
void reset_operation_ids() { first_group_id = second_group_id = 1; }

void set_box_to_piece(MachiningMethod& op) {
  op.set_box(K_POINT{piece.box_min[0], piece.box_min[1], piece.box_min[2]},
             K_POINT{piece.box_max[0], piece.box_max[1], piece.box_max[2]});
}

// Sets the defaults that the dialog shows as transition choice 1, boundary choice 2 and lead
// choice 1. Step-over, clearance height, angle error, start point and the use of a boundary keep
// their values. The box is taken from the piece as it is at this moment.
void reset_operation(MachiningMethod& op, AdvancedValues& advanced, OperationKind kind) {
  op.transition = 1;
  op.safety_distance = cam_config.safety_distance;
  op.stock_thickness = 0;
  op.tolerance = op_chordal_tolerance();
  op.boundary_c = 1;
  op.lead_kind = 0;
  set_box_to_piece(op);
  advanced = AdvancedValues{};
  values_loaded(kind) = 0;
}

double shown_value(double user_value) { return rounds(user_value, cam_config.decimals); }
// Converts before rounding because the decimals count in the user's unit; rounding metres to 3
// decimals would leave whole millimetres.
double shown_length(double metres) { return shown_value(convert_from_meter(metres)); }

MachiningMethod::MachiningMethod() {
  tolerance = op_chordal_tolerance();
  angle_error = op_max_angle_error();
  safety_distance = cam_config.safety_distance;
}

void MachiningMethod::get_box(K_POINT& min, K_POINT& max) const {
  min = box_min;
  max = box_max;
}

void MachiningMethod::set_box(const K_POINT& min, const K_POINT& max) {
  box_min = min;
  box_max = max;
}

int16_t MachiningMethod::pick_start_point() {
  sb_draw_text(0, frame_msg(msg_pick_start_point));
  PICK_PAR pick;
  pick.level = cad_cfg.pick_level;
  pick.filter = pick_filter_points;
  K_POINT at{};
  // The leading :: is needed, since the member pick_point would otherwise hide the host's
  // function. The pick goes to a local point so that start_point changes only on result 1.
  const int16_t picked = ::pick_point(&pick, frame_msg(msg_pick_start_point), &at);
  if (picked == 1) start_point = at;
  return picked;
}

// Like pick_start_point, writes the result only when the pick returns 1, but also leaves a mark at
// the point in the temporary list. Other results are passed on with `out` untouched.
int16_t MachiningMethod::pick_point(const char16_t* prompt, K_POINT& out) {
  PICK_PAR pick;
  pick.level = cad_cfg.pick_level;
  pick.filter = pick_filter_points;
  K_POINT at{};
  const int16_t picked = ::pick_point(&pick, prompt, &at);
  if (picked == 1) {
    out = at;
    cl_draw_mark(cad_cfg.temporary_list, &at, 3, 1, 0);
  }
  return picked;
}

// Writes the number of points and then one line of tab-separated millimetres per point, replacing
// an earlier file of that name. The kind (0 to 2) selects the name; another kind, or a file that
// cannot be opened, writes nothing.
void MachiningMethod::dump_debug(const Polyline& polyline, int16_t kind) const {
  static const char* const names[] = {"cxpiece.dbg", "cx2bound.dbg", "cxsdrive.dbg"};
  if (kind < 0 || kind > 2) return;
  const std::string path = platform::join_path(host::to_utf8(cad_cfg.work_dir), names[kind]);
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return;
  const uint32_t n = polyline.points.positions();
  TextBuffer line;
  line.set_int(int(n));
  line.append("\n");
  // text() may be null, and fputs must not be given a null string.
  std::fputs(line.text() ? line.text() : "", file);
  for (uint32_t p = 1; p <= n; ++p) {
    const K_POINT* point = polyline.points.get(p);
    if (!point) continue;
    line.set_double(in_millimetres(point->x));
    line.append("\t");
    line.append_double(in_millimetres(point->y));
    line.append("\t");
    line.append_double(in_millimetres(point->z));
    line.append("\n");
    std::fputs(line.text() ? line.text() : "", file);
  }
  std::fclose(file);
}

// The box is allocated here and passes to the caller. The maximum corner goes first, then the
// minimum.
kez_box* engine_box(const MachiningMethod& op) {
  return new kez_box(
      fm_position{in_millimetres(op.box_max.x), in_millimetres(op.box_max.y), in_millimetres(op.box_max.z)},
      fm_position{in_millimetres(op.box_min.x), in_millimetres(op.box_min.y), in_millimetres(op.box_min.z)});
}

kez_lead* engine_lead(const MachiningMethod& op, const ToolShape* shape) { return set_lead_conditions(op, shape); }

// ---- Advanced dialog ----

int32_t lead_kind_of_choice(int16_t choice) { return choice == 2 ? 1 : choice == 3 ? 3 : 0; }
// Choices count from 1 and stored values from 0: choices 1, 2 and 3 give 0, 1 and 2. An unknown
// choice falls back to 1, and boundary_choice_of is the way back.
int32_t boundary_c_of_choice(int16_t choice) { return choice == 1 ? 0 : choice == 3 ? 2 : 1; }
// The first two choices are swapped against the stored values: choice 1 gives 1 and choice 2 gives
// 0. Choice 4 stores what the caller passes as `fourth`, while transition_choice_of recognises
// only 4 as that choice.
int32_t transition_of_choice(int16_t choice, int32_t fourth) {
  switch (choice) {
    case 2: return 0;
    case 3: return 2;
    case 4: return fourth;
    default: return 1;
  }
}
// Undoes lead_kind_of_choice, which stores 0, 1 or 3; a lead kind of 2 has no choice and shows as
// the first.
int16_t lead_choice_of(int32_t lead_kind) { return lead_kind == 1 ? 2 : lead_kind == 3 ? 3 : 1; }
int16_t boundary_choice_of(int32_t boundary_c) { return boundary_c == 0 ? 1 : boundary_c == 2 ? 3 : 2; }
int16_t transition_choice_of(int32_t transition) {
  switch (transition) {
    case 0: return 2;
    case 2: return 3;
    case 4: return 4;
    default: return 1;
  }
}

void apply_advanced_values(MachiningMethod& op, const AdvancedValues& v, int32_t fourth_transition,
                           int16_t* limit_stroke) {
  apply_advanced_lengths(op, v);
  op.lead_kind = lead_kind_of_choice(v.lead_choice);
  op.boundary_c = boundary_c_of_choice(v.boundary_choice);
  op.transition = transition_of_choice(v.transition_choice, fourth_transition);
  if (limit_stroke) *limit_stroke = v.limit_stroke;
}

int16_t run_advanced_dialog(MachiningMethod& op, AdvancedValues& values, const AdvancedLayout& layout,
                            int16_t* limit_stroke) {
  AdvancedShown shown = advanced_shown(op, values);
  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* columns = kui_create_row(root, 0);
  add_advanced_lengths(kui_create_column(columns, 0), shown);
  KuiWidget* right = kui_create_column(columns, 0);
  if (!layout.lead_first) add_boundary_choice(right, shown);
  add_lead_choice(right, shown);
  if (layout.lead_first) add_boundary_choice(right, shown);
  if (layout.transition_buttons) add_transition_choice(right, shown, layout.fourth_enabled);
  // The check box writes into `shown`, which therefore has to live until the dialog has closed;
  // `values` is not its target.
  if (layout.limit_box) kui_create_check_box(root, frame_msg(msg_limit_strokes), &shown.values.limit_stroke);
  if (kui_manage_dialog(root, 264, frame_msg(layout.title)) != 1) return 0;
  // Reached only when the dialog returns 1. Confirming comes first because apply_advanced_values
  // works from `values` and not from `shown`.
  confirm_advanced(op, values, shown);
  apply_advanced_values(op, values, layout.fourth_transition, limit_stroke);
  return 1;
}

// ---- Boundary hooks ----

namespace {

// The boundary storage of one source unit.
struct BoundaryUnit {
  Polyline polyline;
  double rectangle_min[2] = {0, 0}, rectangle_max[2] = {0, 0};
};
BoundaryUnit units[2];
// The hooks receive no context, so this pointer tells them whose data to read; the latest install
// decides.
BoundaryUnit* active_unit = &units[0];
const char* const unit_source[2] = {"method", "Method1"};
const int unit_line[2] = {63, 62};

}  // namespace

namespace {

// Fills the active unit, so the caller has to select that unit first. Heights are dropped, as the
// rectangle's points all get z 0.
void install_rectangle(const K_POINT& min, const K_POINT& max) {
  active_unit->rectangle_min[0] = min.x;
  active_unit->rectangle_min[1] = min.y;
  active_unit->rectangle_max[0] = max.x;
  active_unit->rectangle_max[1] = max.y;
  set_boundary_hooks(limit_rectangle_point_count, limit_rectangle_point);
}

}  // namespace

// Without a polyline the operation's own box becomes the boundary. The unit is selected before
// anything is stored, so the other unit keeps its contents.
void install_boundary(const Polyline* polyline, const MachiningMethod& op, bool second_unit) {
  active_unit = &units[second_unit ? 1 : 0];
  if (polyline) {
    active_unit->polyline.points = polyline->points;
    active_unit->polyline.closed = polyline->closed;
    set_boundary_hooks(boundary_polyline_point_count, boundary_polyline_point);
  } else {
    install_rectangle(op.box_min, op.box_max);
  }
}

void install_limit_rectangle(const K_POINT& min, const K_POINT& max) {
  active_unit = &units[0];
  install_rectangle(min, max);
}

// Installs the hooks before asking the engine for the profile. The result is null both when the
// engine offers no such function and when that function reports failure.
kez_wire* boundary_wire(const Polyline* polyline, const MachiningMethod& op, bool second_unit) {
  install_boundary(polyline, op, second_unit);
  OperationContext& c = operation_context();
  kez_wire* wire = nullptr;
  if (!c.profile_from_points || !c.profile_from_points(1.0, &wire)) return nullptr;
  return wire;
}

void set_start_parameters(const MachiningMethod& op) {
  kez_set_param_by_id(kez_number_start_x, in_millimetres(op.start_point.x));
  kez_set_param_by_id(kez_number_start_y, in_millimetres(op.start_point.y));
  kez_set_param_by_id(kez_number_start_z, in_millimetres(op.start_point.z));
}

// A closed polyline counts its first point again as the last: 4 stored points give 5.
int16_t boundary_polyline_point_count(int* count) {
  const Polyline& line = active_unit->polyline;
  *count = int(line.points.positions()) + (line.closed ? 1 : 0);
  return 1;
}

int16_t boundary_polyline_point(int index, double point[3]) {
  const Polyline& line = active_unit->polyline;
  const int n = int(line.points.positions());
  const int unit = active_unit == &units[0] ? 0 : 1;
  if (index < 0 || index > n || (index == n && !line.closed))
    kemo_assert_failed_in_line(unit_source[unit], unit_line[unit]);
  // Hook indices start at 0 and list positions at 1. With 4 points, index 3 reads position 4, and
  // index 4 of a closed line returns to position 1.
  const K_POINT* p = line.points.get(uint32_t(index == n ? 1 : index + 1));
  if (!p) kemo_assert_failed_in_line(unit_source[unit], unit_line[unit]);
  point[0] = in_millimetres(p->x);
  point[1] = in_millimetres(p->y);
  point[2] = in_millimetres(p->z);
  return 1;
}

int16_t limit_rectangle_point_count(int* count) {
  *count = 5;
  return 1;
}

int16_t limit_rectangle_point(int index, double point[3]) {
  const int unit = active_unit == &units[0] ? 0 : 1;
  if (index < 0 || index > 4) kemo_assert_failed_in_line(unit_source[unit], unit_line[unit]);
  const double* lo = active_unit->rectangle_min;
  const double* hi = active_unit->rectangle_max;
  // Indices 0 to 4 run (min, min), (max, min), (max, max), (min, max) and back to (min, min),
  // which is why the count is 5 for four corners.
  const bool max_x = index == 1 || index == 2, max_y = index == 2 || index == 3;
  point[0] = in_millimetres(max_x ? hi[0] : lo[0]);
  point[1] = in_millimetres(max_y ? hi[1] : lo[1]);
  point[2] = 0;
  return 1;
}

// ---- Host records ----

namespace {

// Keeps at most 63 characters and always ends with a zero; a longer title is cut and a null text
// gives an empty name.
void copy_title(char16_t (&out)[64], int title) {
  const char16_t* text = frame_msg(title);
  size_t i = 0;
  for (; text && text[i] && i + 1 < 64; ++i) out[i] = text[i];
  out[i] = 0;
}

}  // namespace

void fill_host_operation(K_OPERATION& h, const MachiningMethod& op, OperationKind kind, int title) {
  h.reserved = 0;
  h.id = next_operation_id(kind);
  copy_title(h.name, title);
  h.spare = 0;
  h.clearance_z = op.clearance_z;
  h.step_over = op.step_over;
  h.box_min = op.box_min;
  h.box_max = op.box_max;
  // Narrows only the host's copy, by the oversize at both ends: z from 0 to 0.050 with an oversize
  // of 0.002 becomes 0.002 to 0.048.
  h.box_min.z += cam_config.stock_oversize;
  h.box_max.z -= cam_config.stock_oversize;
  h.tolerance = op.tolerance;
  h.angle_error = op.angle_error;
  h.transition = int16_t(op.transition);
  h.safety_distance = op.safety_distance;
  h.stock_thickness = op.stock_thickness;
  h.high_limit = 999999.0;
  h.boundary_c = int16_t(op.boundary_c);
  h.lead_kind = int16_t(op.lead_kind);
  h.use_boundary = op.use_boundary;
}

int16_t store_machining(K_OPERATION* host_op, int title, const ToolShape* shape, const K_TOOLPATH& path,
                        uint32_t& id) {
  K_MACH_ELEM operation(host_op);
  auto* machining_record = new (std::nothrow) K_MACHINING{};
  const K_TOOL* record = op_tool_record(shape);
  auto* tool_record = record ? new (std::nothrow) K_TOOL(*record) : nullptr;
  K_MACH_ELEM machining(machining_record);
  K_MACH_ELEM tool_element(tool_record);
  // The allocations above return null instead of throwing, so this one test covers them, a missing
  // host record and a shape without a tool record.
  if (!host_op || !machining_record || !tool_record) return 0;
  machining_record->second_flag = 1;
  copy_title(machining_record->name, title);
  uint32_t tool_id = 0;
  if (!DB_get_equivalent_tool(tool_record, &tool_id)) return 0;
  // An id of 0 means that no equivalent tool was found, and only then is a new one appended.
  if (tool_id == 0 && !DB_append_mach_element(nullptr, &tool_element, 0, &tool_id)) return 0;
  // The operation refers to its tool by id, so this must be set before the operation is appended;
  // the machining comes last because it needs the operation's id.
  host_op->tool_id = tool_id;
  uint32_t operation_id = 0;
  if (!DB_append_mach_element(&path, &operation, 0, &operation_id)) return 0;
  return DB_append_mach_element(nullptr, &machining, operation_id, &id);
}
