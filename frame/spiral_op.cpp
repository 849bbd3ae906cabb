/*
 * Takes the spiral pass from its main dialog to the engine and into a host record. edit_parameters
 * loads or presets the kept values, lets the dialog work on copies and writes them to the
 * operation once it is confirmed. setup_method and setup_boundary hand the operation's fields to
 * the engine, with lengths turned from metres into millimetres, and create_machining_element
 * copies them into the record. The kept values are one static object, so all SpiralMethod objects
 * share them. While the dialog is open, two hooks keep its step and scallop fields in line.
 */
#include "frame/spiral_op.hpp"

#include "common/units.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/operation_dialog.hpp"
#include "frame/pplane_op.hpp"
#include "platform/host/host_api.hpp"

namespace {

SpiralValues values;

// The main dialog with the coupling of its step and scallop fields.
struct SpiralDialog : MainDialog {
  using MainDialog::MainDialog;
  bool coupling = false;  // a field written by the coupling does not couple back
};

// A typed step clears the scallop; no step brings back the configured scallop.
void step_typed(KuiWidget* field, void* data) {
  auto* d = static_cast<SpiralDialog*>(data);
  if (d->coupling) return;
  // Writing the other field can fire that field's hook, which would write back into this one; with
  // the flag set, the nested call returns at once.
  d->coupling = true;
  // A typed step of 2 gives a scallop of 0. A typed 0 gives the configured scallop in the user's
  // unit: 0.00005 m shows as 0.05 in millimetres.
  const double scallop = kui_get_double(field) != 0 ? 0 : convert_from_meter(cam_config.scallop);
  kui_set_edit_data(d->scallop, lg_text(scallop).c_str());
  d->coupling = false;
}

// A typed scallop gives the step the dialog's tool leaves it with: half the diameter for no
// scallop, the ball end's or bull nose's step for the scallop, none for flat ends and tapers.
void scallop_typed(KuiWidget* field, void* data) {
  auto* d = static_cast<SpiralDialog*>(data);
  if (d->coupling) return;
  d->coupling = true;
  const double typed = kui_get_double(field);
  double step = 0;
  if (typed == 0) {
    // A tool of 0.010 m gives a step of 0.005 m, shown as 5 in millimetres.
    step = convert_from_meter(op_tool_diameter(d->tool) * 0.5);
  } else if (scallop_kind(op_tool_kind(d->tool))) {
    OperationContext& c = operation_context();
    double scallop = convert_to_meter(typed);
    // Without a step_from_scallop function in the context the step becomes 0, and setup_method
    // refuses a step over of 0.
    step = c.step_from_scallop ? convert_from_meter(c.step_from_scallop(d->tool, scallop)) : 0;
  }
  kui_set_edit_data(d->step, lg_text(step).c_str());
  d->coupling = false;
}

}  // namespace

SpiralValues& spiral_values() { return values; }

SpiralMethod::SpiralMethod() {
  transition = 1;
  boundary_c = 1;
  stock_thickness = 0;
  lead_kind = 0;
}

void SpiralMethod::reset() {
  reset_operation(*this, values.advanced, op_spiral);
  tool = nullptr;
  spiral_in = 1;
}

int16_t SpiralMethod::exchange_advanced_values() {
  AdvancedValues& a = values.advanced;
  if (!values_loaded(op_spiral)) {
    take_advanced_lengths(*this, a);
    return 0;
  }
  apply_advanced_values(*this, a, 4, nullptr);
  // Comes after the values are applied, so that the limit holds for whatever tolerance they
  // brought.
  tolerance = at_least_chordal(tolerance);
  return 1;
}

int16_t SpiralMethod::edit_advanced() {
  AdvancedLayout layout;
  layout.title = msg_spiral_advanced;
  layout.fourth_transition = 4;
  layout.limit_box = false;
  return run_advanced_dialog(*this, values.advanced, layout, nullptr);
}

int16_t SpiralMethod::edit_parameters(ToolShape* shape) {
  // Only the first dialog takes its radio choices from the operation, turning the flags 1 and 0
  // into the choices 1 and 2. Later ones start from the choices last confirmed.
  if (!values.choices_taken) {
    values.ring_choice = spiral_in == 1 ? 1 : 2;
    values.milling_choice = climb == 1 ? 1 : 2;
    values.choices_taken = true;
  }
  if (cam_config.use_defaults) {
    reset();
    values.restart();
    values.ring_choice = spiral_in == 1 ? 1 : 2;
    values.milling_choice = climb == 1 ? 1 : 2;
  }
  // Must run before the next line marks the values as loaded, or the presets would never be made.
  if (!values_loaded(op_spiral)) preset_step_and_scallop(shape, values.step, values.scallop);
  exchange_and_mark_loaded(*this, op_spiral);
  show_tool_and_place_clearance(*this, shape);

  StepScallopShown shown(values);
  int16_t ring = values.ring_choice, milling = values.milling_choice;
  SpiralDialog d(*this, shape, refresh_step_and_scallop);

  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* fields = kui_create_row(root, 0);
  d.step = kui_create_double_field(fields, frame_msg(msg_step_over), &shown.step, 10);
  d.scallop = kui_create_double_field(fields, frame_msg(msg_scallop_height), &shown.scallop, 10);
  kui_set_hook(d.step, step_typed, &d);
  kui_set_hook(d.scallop, scallop_typed, &d);
  KuiWidget* choices = kui_create_row(root, 0);
  add_step_scallop_choice(choices, d, &shown.step_choice);
  kui_create_radio_button(choices, frame_msg(msg_forward), &ring, 1);
  kui_create_radio_button(choices, frame_msg(msg_reverse), &ring, 2);
  kui_create_radio_button(choices, frame_msg(msg_climb_milling), &milling, 1);
  kui_create_radio_button(choices, frame_msg(msg_conventional_milling), &milling, 2);
  add_limits_below_top(root, d, *this);
  add_boundary_box(root, d, msg_use_boundary, &shown.boundary_box);
  add_start_point_and_buttons(root, d, &shown.start_box);
  // A cancel drops the working copies only; defaults, presets and the loaded mark set above
  // remain. The hooks hold a pointer to d, which therefore has to live until this call returns.
  if (!main_dialog_confirmed(root, msg_spiral)) return 0;

  shown.confirm(values, *this);
  values.ring_choice = ring;
  values.milling_choice = milling;
  spiral_in = ring == 1 ? 1 : 0;
  climb = milling == 1 ? 1 : 0;
  min_z = d.limits.metres(LimitsBlock::min_z);
  store_limits_xy_and_thinning(*this, d);
  return 1;
}

int16_t SpiralMethod::setup_method(const ToolShape* shape, method_var** out) {
  // Written as a negated comparison so that a step that is not a number is refused too.
  if (!(step_over > 0)) return 0;
  kez_box* box = engine_box(*this);
  kez_lead* lead = engine_lead(*this, shape);
  if (!kez_set_param_by_id(kez_number_milling_style, climb)) return 0;
  if (!kez_set_param_by_id(kez_number_thinning_tol, in_millimetres(thinning_tolerance))) return 0;
  OperationContext& c = operation_context();
  if (!c.spiral_method || !box || !lead) return 0;
  return int16_t(c.spiral_method(box, lead, in_millimetres(clearance_z), in_millimetres(safety_distance),
                                 in_millimetres(tolerance), in_millimetres(step_over), in_millimetres(tolerance),
                                 in_millimetres(stock_thickness), transition, spiral_in, 0.0, in_millimetres(min_z),
                                 boundary_c, 1.0, out));
}

int16_t SpiralMethod::setup_boundary(const Polyline* polyline, method_var* record, driver** out) {
  kez_wire* wire = boundary_wire(polyline, *this);
  if (!wire) return 0;
  // The diameter comes from the current tool and not from the operation's own tool field.
  ToolShape* current = op_current_tool();
  if (!current) return 0;
  set_start_parameters(*this);
  OperationContext& c = operation_context();
  if (!c.spiral_driver) return 0;
  return int16_t(c.spiral_driver(record, wire, in_millimetres(op_tool_diameter(current)), out));
}

int16_t SpiralMethod::create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) {
  auto* host_op = new (std::nothrow) K_SPIRALOP;
  if (!host_op) return 0;
  // Set before fill_host_operation, which is given this operation to fill the record from. The
  // three fields after that call belong to SpiralMethod itself and are copied here.
  high_limit = 999999.0;
  fill_host_operation(*host_op, *this, op_spiral, msg_spiral);
  host_op->min_z = min_z;
  host_op->spiral_in = spiral_in;
  host_op->climb = climb;
  return store_machining(host_op, msg_spiral, shape, path, id);
}
