#include "frame/pplane_op.hpp"

#include <string>

#include "common/checked_format.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/piece.hpp"
#include "platform/host/host_api.hpp"

namespace {

ParallelPlanesValues values;

bool scallop_kind(uint8_t kind) { return kind == tool_ball || kind == tool_bull; }

// Widgets and state of the open main dialog, for its hooks.
struct MainDialog {
  ParallelPlanesMethod* op = nullptr;
  KuiWidget *step = nullptr, *scallop = nullptr;
  KuiWidget* limits_xy[4] = {};
  bool choosing_tool = false;
};

// A field's text as "%lg" writes it, in the C locale.
std::u16string lg_text(double v) { return host::from_utf8(checked_string("%g", {v})); }

void change_tool(KuiWidget*, void* data) {
  auto* d = static_cast<MainDialog*>(data);
  if (d->choosing_tool) return;
  d->choosing_tool = true;
  OperationContext& c = operation_context();
  ToolShape* chosen = c.select_tool ? c.select_tool() : nullptr;
  d->op->tool = chosen;
  if (chosen) {
    double step = 0, scallop = convert_from_meter(cam_config.scallop);
    step_and_scallop_for_tool(chosen, step, scallop);
    // Only the step follows the new tool: the scallop field shows the configured scallop for
    // every kind, also for flat and taper tools whose preset above gives 0.
    scallop = convert_from_meter(cam_config.scallop);
    kui_set_edit_data(d->step, lg_text(step).c_str());
    kui_set_edit_data(d->scallop, lg_text(scallop).c_str());
  }
  d->choosing_tool = false;
}

void advanced_button(KuiWidget*, void* data) {
  static bool open = false;
  if (open) return;
  open = true;
  static_cast<MainDialog*>(data)->op->edit_advanced();
  open = false;
}

void boundary_checked(KuiWidget* box, void* data) {
  auto* d = static_cast<MainDialog*>(data);
  const int on = kui_get_check(box);
  for (KuiWidget* w : d->limits_xy) kui_enable(w, !on);
}

void step_chosen(KuiWidget*, void* data) { kui_enable(static_cast<MainDialog*>(data)->scallop, 0); }
void scallop_chosen(KuiWidget*, void* data) { kui_enable(static_cast<MainDialog*>(data)->scallop, 1); }

}  // namespace

ParallelPlanesValues& parallel_planes_values() { return values; }

void step_and_scallop_for_tool(const ToolShape* shape, double& step, double& scallop) {
  OperationContext& c = operation_context();
  if (scallop_kind(op_tool_kind(shape))) {
    double s = cam_config.scallop;
    scallop = convert_from_meter(s);
    step = c.step_from_scallop ? convert_from_meter(c.step_from_scallop(shape, s)) : 0;
  } else {
    step = convert_from_meter(op_tool_diameter(shape) * 0.5);
    scallop = 0;
  }
}

ParallelPlanesMethod::ParallelPlanesMethod() {
  transition = 1;
  stock_thickness = 0;
  scallop = 0;
  boundary_c = 1;
  lead_kind = 0;
  limit_stroke = 1;
}

void ParallelPlanesMethod::reset() {
  transition = 1;
  safety_distance = cam_config.safety_distance;
  stock_thickness = 0;
  tolerance = op_chordal_tolerance();
  boundary_c = 1;
  lead_kind = 0;
  set_box(K_POINT{piece.box_min[0], piece.box_min[1], piece.box_min[2]},
          K_POINT{piece.box_max[0], piece.box_max[1], piece.box_max[2]});
  values.advanced = AdvancedValues{};
  values.advanced.safety_distance = values.advanced.tolerance = values.advanced.stock_thickness = 0;
  values_loaded(op_parallel_planes) = 0;
}

int16_t ParallelPlanesMethod::exchange_advanced_values() {
  AdvancedValues& a = values.advanced;
  if (!values_loaded(op_parallel_planes)) {
    a.safety_distance = convert_from_meter(safety_distance);
    a.tolerance = convert_from_meter(tolerance);
    return 0;
  }
  apply_advanced_values(*this, a, 4, &limit_stroke);
  return 1;
}

int16_t ParallelPlanesMethod::edit_advanced() {
  AdvancedLayout layout;
  layout.title = 112;
  layout.fourth_transition = 4;
  return run_advanced_dialog(*this, values.advanced, layout, &limit_stroke);
}

int16_t ParallelPlanesMethod::edit_parameters(ToolShape* shape) {
  if (cam_config.use_defaults) {
    reset();
    values.step = values.scallop = values.angle = 0;
    values.zig_zag_choice = 1;
    values.use_boundary = values.use_start_point = 0;
    values.step_choice = 1;
  }
  if (!values_loaded(op_parallel_planes) && shape) {
    const bool by_scallop = scallop_kind(op_tool_kind(shape));
    if ((by_scallop && values.scallop == 0) || (!by_scallop && values.step == 0))
      step_and_scallop_for_tool(shape, values.step, values.scallop);
  }
  exchange_advanced_values();
  values_loaded(op_parallel_planes) = 1;
  OperationContext& c = operation_context();
  if (shape && c.show_status) c.show_status(shape);
  clearance_z = cam_config.clearance_plane_offset + box_max.z;

  // The dialog works on shown copies; the kind's values change only on OK.
  double step = shown_value(values.step), scallop_shown = shown_value(values.scallop),
         angle = shown_value(values.angle);
  int16_t step_choice = values.step_choice, zig_zag_choice = values.zig_zag_choice;
  int16_t boundary_box = values.use_boundary, start_box = values.use_start_point;
  double limits[6] = {shown_length(box_min.x), shown_length(box_max.x), shown_length(box_min.y),
                      shown_length(box_max.y), shown_length(box_min.z), shown_length(box_max.z)};
  MainDialog d;
  d.op = this;

  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* row = kui_create_row(root, 0);
  KuiWidget* left = kui_create_column(row, 0);
  d.step = kui_create_double_field(left, frame_msg(30), &step, 10);
  kui_create_double_field(left, frame_msg(31), &angle, 10);
  KuiWidget* right = kui_create_column(row, 0);
  d.scallop = kui_create_double_field(right, frame_msg(43), &scallop_shown, 10);
  KuiWidget* choices = kui_create_row(root, 0);
  kui_set_hook(kui_create_radio_button(choices, frame_msg(199), &step_choice, 1), step_chosen, &d);
  kui_set_hook(kui_create_radio_button(choices, frame_msg(200), &step_choice, 2), scallop_chosen, &d);
  kui_create_radio_button(choices, frame_msg(34), &zig_zag_choice, 1);
  kui_create_radio_button(choices, frame_msg(20), &zig_zag_choice, 2);
  kui_enable(d.scallop, step_choice == 2);
  kui_create_text(root, frame_msg(18));
  KuiWidget* limit_row = kui_create_row(root, 0);
  KuiWidget* limit_left = kui_create_column(limit_row, 0);
  KuiWidget* limit_right = kui_create_column(limit_row, 0);
  d.limits_xy[0] = kui_create_double_field(limit_left, frame_msg(39), &limits[0], 10);
  d.limits_xy[2] = kui_create_double_field(limit_left, frame_msg(41), &limits[2], 10);
  kui_create_double_field(limit_left, frame_msg(140), &limits[4], 10);
  d.limits_xy[1] = kui_create_double_field(limit_right, frame_msg(40), &limits[1], 10);
  d.limits_xy[3] = kui_create_double_field(limit_right, frame_msg(42), &limits[3], 10);
  kui_enable(kui_create_double_field(limit_right, frame_msg(141), &limits[5], 10), 0);
  KuiWidget* boundary = kui_create_check_box(root, frame_msg(91), &boundary_box);
  kui_set_hook(boundary, boundary_checked, &d);
  for (KuiWidget* w : d.limits_xy) kui_enable(w, !boundary_box);
  kui_create_check_box(root, frame_msg(22), &start_box);
  KuiWidget* buttons = kui_create_row(root, 0);
  kui_create_push_button(buttons, frame_msg(53), advanced_button, &d);
  kui_create_push_button(buttons, frame_msg(54), change_tool, &d);
  if (kui_manage_dialog(root, 264, frame_msg(38)) != 1) return 0;

  values.step = step;
  values.scallop = scallop_shown;
  values.angle = angle;
  values.step_choice = step_choice;
  values.zig_zag_choice = zig_zag_choice;
  values.use_boundary = boundary_box;
  values.use_start_point = start_box;
  zig_zag = zig_zag_choice == 1 ? 1 : 0;
  use_boundary = boundary_box;
  use_start_point = start_box;
  step_over = convert_to_meter(step);
  scallop = step_choice == 1 ? 0 : convert_to_meter(scallop_shown);
  stroke_angle = angle * degrees_to_radians;
  box_min.x = convert_to_meter(limits[0]);
  box_max.x = convert_to_meter(limits[1]);
  box_min.y = convert_to_meter(limits[2]);
  box_max.y = convert_to_meter(limits[3]);
  min_z = convert_to_meter(limits[4]);
  thinning_tolerance = cam_config.thinning_tolerance;
  return 1;
}

int16_t ParallelPlanesMethod::setup_method(const ToolShape* shape, method_var** out) {
  kez_box* box = engine_box(*this);
  kez_lead* lead = engine_lead(*this, shape);
  if (!kez_set_param_by_id(18, thinning_tolerance * 1000)) return 0;
  OperationContext& c = operation_context();
  if (!c.parallel_method || !box || !lead) return 0;
  return int16_t(c.parallel_method(box, lead, clearance_z * 1000, safety_distance * 1000, tolerance * 1000,
                                   step_over * 1000, stroke_angle * radians_to_degrees, tolerance * 1000,
                                   stock_thickness * 1000, transition, zig_zag, limit_stroke, 0.0, min_z * 1000,
                                   boundary_c, scallop * 1000, 1.0, out));
}

int16_t ParallelPlanesMethod::setup_boundary(const Polyline* polyline, method_var* record, driver** out) {
  install_boundary(polyline, *this);
  OperationContext& c = operation_context();
  kez_wire* wire = nullptr;
  if (!c.profile_from_points) return 0;
  const int made = c.profile_from_points(1.0, &wire);
  if (!made) return int16_t(made);
  ToolShape* current = op_current_tool();
  if (!current) return 0;
  kez_set_param_by_id(21, start_point.x * 1000);
  kez_set_param_by_id(22, start_point.y * 1000);
  kez_set_param_by_id(23, start_point.z * 1000);
  if (!c.parallel_driver) return 0;
  return int16_t(c.parallel_driver(record, wire, op_tool_diameter(current) * 1000, out));
}

int16_t ParallelPlanesMethod::create_machining_element(uint32_t& id, const ToolShape* shape,
                                                       const K_TOOLPATH& path) {
  auto* host_op = new (std::nothrow) K_PPLANEOP;
  if (!host_op) return 0;
  high_limit = 999999.0;
  fill_host_operation(*host_op, *this, op_parallel_planes, 38);
  host_op->stroke_angle = stroke_angle;
  host_op->min_z = min_z;
  host_op->limit_stroke = limit_stroke;
  host_op->zig_zag = zig_zag;
  return store_machining(host_op, 38, shape, path, id);
}
