/*
 * Builds the widgets of the advanced dialogs on an AdvancedShown and carries lengths between the
 * operation, in metres, and the kind's values, in user units. advanced_shown makes the copy to
 * edit, the add functions tie widgets to its fields by address, so it has to outlive the dialog,
 * and confirm_advanced copies it back. Until then neither the operation nor the kind's values
 * change.
 */
#include "frame/advanced_dialog.hpp"

#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"

AdvancedShown advanced_shown(const MachiningMethod& op, const AdvancedValues& values) {
  AdvancedShown shown;
  shown.values = values;
  // The kind's lengths are already in user units and are just rounded, while clearance_z is in
  // metres and goes through shown_length.
  shown.values.safety_distance = shown_value(values.safety_distance);
  shown.values.tolerance = shown_value(values.tolerance);
  shown.values.stock_thickness = shown_value(values.stock_thickness);
  shown.clearance = shown_length(op.clearance_z);
  return shown;
}

void add_advanced_lengths(KuiWidget* parent, AdvancedShown& shown) {
  kui_create_double_field(parent, frame_msg(msg_clearance_plane), &shown.clearance, 10);
  kui_create_double_field(parent, frame_msg(msg_safety_distance), &shown.values.safety_distance, 10);
  kui_create_double_field(parent, frame_msg(msg_tolerance), &shown.values.tolerance, 10);
  kui_create_double_field(parent, frame_msg(msg_stock_thickness), &shown.values.stock_thickness, 10);
}

void add_boundary_choice(KuiWidget* parent, AdvancedShown& shown) {
  kui_create_text(parent, frame_msg(msg_boundary));
  // The field holds the button's number, 1 to 3, not the boundary mode 0 to 2.
  for (int16_t i = 0; i < 3; ++i)
    kui_create_radio_button(parent, frame_msg(msg_first_boundary_mode + i), &shown.values.boundary_choice,
                            int16_t(i + 1));
}

void add_lead_choice(KuiWidget* parent, AdvancedShown& shown) {
  kui_create_text(parent, frame_msg(msg_lead_in_and_out));
  for (int16_t i = 0; i < 3; ++i)
    kui_create_radio_button(parent, frame_msg(msg_first_lead_kind + i), &shown.values.lead_choice, int16_t(i + 1));
}

void add_transition_choice(KuiWidget* parent, AdvancedShown& shown, bool fourth_enabled) {
  kui_create_text(parent, frame_msg(msg_link_between_passes));
  const int labels[] = {msg_along_surface, msg_direct, msg_at_clearance_plane, msg_along_boundary};
  for (int16_t i = 0; i < 4; ++i) {
    KuiWidget* button =
        kui_create_radio_button(parent, frame_msg(labels[i]), &shown.values.transition_choice, int16_t(i + 1));
    // The fourth button is made even when disabled, so choice 4 keeps its place in the group.
    if (i == 3 && !fourth_enabled) kui_enable(button, 0);
  }
}

// Both tolerances are in metres here, unlike the shown one in confirm_advanced.
double at_least_chordal(double tolerance) {
  const double chordal = op_chordal_tolerance();
  return tolerance < chordal ? chordal : tolerance;
}

void confirm_advanced(MachiningMethod& op, AdvancedValues& values, AdvancedShown& shown) {
  AdvancedValues& v = shown.values;
  // Compared in metres but stored in user units: with a chordal tolerance of 0.00001 m, a typed
  // 0.005 mm becomes 0.01 mm.
  if (convert_to_meter(v.tolerance) < op_chordal_tolerance()) v.tolerance = convert_from_meter(op_chordal_tolerance());
  values = v;
  op.clearance_z = convert_to_meter(shown.clearance);
}

void take_advanced_lengths(const MachiningMethod& op, AdvancedValues& v) {
  v.safety_distance = convert_from_meter(op.safety_distance);
  v.tolerance = convert_from_meter(op.tolerance);
}

void apply_advanced_lengths(MachiningMethod& op, const AdvancedValues& v) {
  op.safety_distance = convert_to_meter(v.safety_distance);
  op.tolerance = convert_to_meter(v.tolerance);
  op.stock_thickness = convert_to_meter(v.stock_thickness);
}
