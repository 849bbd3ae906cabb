/*
 * Prepares rest machining for the engine and records its result in the host. The work is a
 * comparison of two tools: setup_leftover passes the current and the reference tool to the engine
 * as named parameters, then runs the left-over entry with the box from remachining_box. A
 * process-wide RemachiningValues keeps the dialog entries between operations, and
 * exchange_advanced_values moves the advanced ones to or from the operation.
 */
#include "frame/remachining_op.hpp"

#include "common/units.hpp"
#include "engine/core/box.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/tool_dialog.hpp"
#include "frame/tool_shape.hpp"
#include "platform/host/host_api.hpp"

namespace {

RemachiningValues values;

// The engine's type code of a tool kind (10 ball end to 13 bull nose: 0 to 3); -1 for another.
int type_code(const ToolShape* shape) {
  // The codes follow the order of the tool kinds, so the kind's distance from the ball end is its
  // code: 10 gives 0 and 13 gives 3. Kind 14 gives -1, which setup_leftover refuses.
  const int kind = op_tool_kind(shape);
  return kind >= tool_ball && kind <= tool_bull ? kind - tool_ball : -1;
}

// The comparison tool when no reference tool was chosen: a ball end of the default sizes. The
// caller releases it.
ToolShape* default_ball() {
  ToolShape* ball = make_tool_shape(tool_ball);
  if (ball) ball->from_dialog(default_tool_record());
  return ball;
}

// A tool without a record counts as having length 0.
double usable_length(const ToolShape* shape) {
  const K_TOOL* record = op_tool_record(shape);
  return record ? record->usable_length : 0;
}

}  // namespace

RemachiningValues& remachining_values() { return values; }

RemachiningMethod::RemachiningMethod() {
  transition = 1;
  stock_thickness = 0;
  step_over = 1.0;
  boundary_c = 1;
  lead_kind = 0;
}

void RemachiningMethod::reset() {
  reset_operation(*this, values.advanced, op_remachining);
  left_mach_style = 1;
  values.step = 1.0;
  values.style_choice = 1;
}

// Takes the lengths from the operation while nothing is loaded, otherwise applies the shared
// values to it. Unlike the radial version it does not set the loaded flag itself; edit_parameters
// goes through exchange_and_mark_loaded.
int16_t RemachiningMethod::exchange_advanced_values() {
  AdvancedValues& a = values.advanced;
  if (!values_loaded(op_remachining)) {
    take_advanced_lengths(*this, a);
    return 0;
  }
  apply_advanced_values(*this, a, 1, &limit_stroke);
  return 1;
}

int16_t RemachiningMethod::remachining_box(kez_box** out) const {
  *out = engine_box(*this);
  return *out ? 1 : 0;
}

int16_t RemachiningMethod::setup_leftover(kez_box* box, fm_grid* grid, fm_toolpath** out) {
  OperationContext& c = operation_context();
  bool taken = kez_set_param_by_id(kez_number_clearance_pln, in_millimetres(clearance_z)) &&
               kez_set_param_by_id(kez_number_feed_distance, in_millimetres(safety_distance)) &&
               kez_set_param_by_id(kez_number_ftol, in_millimetres(tolerance)) &&
               kez_set_param_by_id(kez_number_thinning_tol, in_millimetres(thinning_tolerance)) &&
               kez_set_param_by_id(kez_number_min_stepfor, in_millimetres(op_chordal_tolerance()));
  // Leaves before a default ball is made, so there is nothing to release on this path.
  if (!taken) return 0;
  const ToolShape* current = op_current_tool();
  const ToolShape* reference = c.reference_tool ? c.reference_tool() : nullptr;
  // Stays null when a reference tool was chosen, because that tool belongs to someone else; only a
  // ball made here is released below.
  ToolShape* made = reference ? nullptr : default_ball();
  if (!reference) reference = made;
  const int current_code = type_code(current), reference_code = type_code(reference);
  // Stores the tool kind (10 to 13), not the engine's code, for create_machining_element to copy
  // later.
  reference_kind = int16_t(op_tool_kind(reference));
  // The left_ numbers describe the current tool, except for the step and style, and the others the
  // reference tool. Both codes are tested before either is passed on, so a -1 ends the chain
  // without reaching the engine.
  taken = kez_set_param_by_id(kez_number_left_tool_dia, in_millimetres(op_tool_diameter(current))) &&
          kez_set_param_by_id(kez_number_left_shank_len, in_millimetres(usable_length(current))) &&
          kez_set_param_by_id(kez_number_tool_diameter, in_millimetres(op_tool_diameter(reference))) &&
          kez_set_param_by_id(kez_number_shank_length, in_millimetres(usable_length(reference))) &&
          current_code >= 0 && reference_code >= 0 && kez_set_param_by_id(kez_number_prev_tool_type, reference_code) &&
          kez_set_param_by_id(kez_number_left_tool_type, current_code) &&
          kez_set_param_by_id(kez_number_left_stp_over, in_millimetres(step_over)) &&
          kez_set_param_by_id(kez_number_left_mach_style, int32_t(left_mach_style)) &&
          kez_set_param_by_id(kez_number_mach_mode, kez_rest_mach_mode);
  // Comes before the test so that a refused parameter also releases the ball. The engine was given
  // only its numbers; reference must not be used after this point.
  release_tool_shape(made);
  if (!taken || !c.leftover_toolpath) return 0;
  return int16_t(c.leftover_toolpath(grid, box, out));
}

int16_t RemachiningMethod::create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) {
  auto* host_op = new (std::nothrow) K_REMACHININGOP;
  if (!host_op) return 0;
  // The shared fill comes first because the assignments below replace some of its fields, such as
  // the box heights, the transition and the boundary flag.
  fill_host_operation(*host_op, *this, op_remachining, msg_remachining);
  host_op->box_min.z = box_min.z;
  host_op->box_max.z = box_max.z;
  host_op->transition = 0;
  host_op->use_boundary = 0;
  host_op->min_z = min_z;
  host_op->limit_stroke = limit_stroke;
  host_op->left_mach_style = left_mach_style;
  host_op->reference_kind = reference_kind;
  return store_machining(host_op, msg_remachining, shape, path, id);
}
