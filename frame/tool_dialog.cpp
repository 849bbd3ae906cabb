/*
 * Runs the tool dialogs and owns the current and the reference tool. A record in metres and
 * radians is copied, converted to the user's unit and degrees, shown again until it is cancelled
 * or record_problem accepts it, then converted back and handed to the caller on OK. select_tool
 * and select_reference_tool start from the configuration, overlay the tool in their slot, and
 * write the result into a tool of the chosen kind. Kind choices 1 to 4 map to the tool kinds by a
 * fixed offset.
 */
#include "frame/tool_dialog.hpp"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"

namespace {

constexpr double degrees_per_radian = 180 / std::numbers::pi;

// Both pointers own their tool. The two never share one object, because copying to the reference
// makes a new tool.
ToolShape* current = nullptr;
ToolShape* reference = nullptr;

// Configuration defaults of one kind, metres and radians.
struct KindDefaults {
  double diameter, usable_length, length;
};

// A choice outside 2 to 4 gets the ball-end sizes.
KindDefaults defaults_of(int choice) {
  const CamConfig& c = cam_config;
  switch (choice) {
    case 2: return {c.flat_diameter, c.flat_usable_length, c.flat_length};
    case 3: return {c.taper_diameter, c.taper_usable_length, c.taper_length};
    case 4: return {c.bull_diameter, c.bull_usable_length, c.bull_length};
    default: return {c.ball_diameter, c.ball_usable_length, c.ball_length};
  }
}

// The record's lengths to the user's unit and its angle to degrees, or back.
void to_user_units(ToolRecord& r) {
  // The feed rate is scaled like a length. Spindle speed, settings and M-function have no length
  // unit and stay as they are. to_metres must list the same fields, or a value would come back
  // scaled.
  for (double* v : {&r.frustum_length, &r.corner_radius, &r.diameter, &r.usable_length, &r.length, &r.feed_rate,
                    &r.safety_distance})
    *v = convert_from_meter(*v);
  r.taper_angle *= degrees_per_radian;
}

void to_metres(ToolRecord& r) {
  for (double* v : {&r.frustum_length, &r.corner_radius, &r.diameter, &r.usable_length, &r.length, &r.feed_rate,
                    &r.safety_distance})
    *v = convert_to_meter(*v);
  r.taper_angle /= degrees_per_radian;
}

// "%lg" in the C locale.
std::u16string number_text(double value) {
  // Six significant digits with sign, point and exponent take at most 13 characters, as in
  // -1.23457e-308, so 32 always suffice. to_chars writes no terminating zero, hence the string
  // built from the range.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return host::from_utf8(std::string(text, end.ptr));
}

struct ToolForm;

// What a kind's radio button needs when it is chosen.
struct KindButton {
  // A hook receives a single data pointer, so each button carries both its form and its choice. It
  // points into the form, which must therefore stay in place while the dialog runs.
  ToolForm* form;
  int16_t choice;
};

struct ToolForm {
  ToolRecord* record = nullptr;
  KuiWidget *diameter = nullptr, *usable_length = nullptr, *length = nullptr, *corner_radius = nullptr,
            *frustum_length = nullptr, *taper_angle = nullptr;
  KindButton buttons[4];
  // Set while the more-settings dialog is open, so that a second press of the button does not open
  // another.
  bool in_more_settings = false;
};

// Disabling a field does not drop its value: it is still copied into the record and still checked
// on OK.
void enable_for_kind(ToolForm& form, int choice) {
  kui_enable(form.frustum_length, choice == 3);
  kui_enable(form.taper_angle, choice == 3);
  kui_enable(form.corner_radius, choice == 4);
}

void show(KuiWidget* field, double value) { kui_set_edit_data(field, number_text(value).c_str()); }

// A kind was chosen: its fields and its configuration defaults.
void kind_chosen(KuiWidget*, void* data) {
  const auto* button = static_cast<KindButton*>(data);
  ToolForm& form = *button->form;
  enable_for_kind(form, button->choice);
  const KindDefaults d = defaults_of(button->choice);
  // Sizes typed for the previous kind are replaced. The defaults are in metres and radians, so
  // they are converted for display here: a taper angle of 0.0872665 shows as 5.
  show(form.diameter, convert_from_meter(d.diameter));
  show(form.usable_length, convert_from_meter(d.usable_length));
  show(form.length, convert_from_meter(d.length));
  if (button->choice == 3) {
    show(form.frustum_length, convert_from_meter(cam_config.taper_frustum_length));
    show(form.taper_angle, cam_config.taper_angle * degrees_per_radian);
  }
  if (button->choice == 4) show(form.corner_radius, convert_from_meter(cam_config.bull_corner_radius));
}

void more_settings(KuiWidget*, void* data) {
  auto& form = *static_cast<ToolForm*>(data);
  if (form.in_more_settings) return;
  form.in_more_settings = true;
  ToolRecord& r = *form.record;
  // The fields edit a copy, so anything but OK leaves the record alone. On OK the record itself
  // changes, yet cancelling the outer dialog still discards this, because edit_tool works on its
  // own copy.
  ToolRecord edited = r;
  KuiWidget* column = kui_create_column(nullptr, 0);
  kui_create_double_field(column, frame_msg(msg_feed_rate), &edited.feed_rate, 20);
  kui_create_double_field(column, frame_msg(msg_spindle_speed), &edited.spindle_speed, 20);
  kui_create_double_field(column, frame_msg(msg_m_function), &edited.m_function, 20);
  kui_create_double_field(column, frame_msg(msg_tool_safety_distance), &edited.safety_distance, 20);
  kui_create_double_field(column, frame_msg(msg_tool_setting_1), &edited.setting_1, 20);
  kui_create_double_field(column, frame_msg(msg_tool_setting_2), &edited.setting_2, 20);
  if (kui_manage_dialog(column, 264, frame_msg(msg_more_settings)) == 1) r = edited;
  form.in_more_settings = false;
}

// The tool dialog on `record` (user units) with the kind choice `choice`.
int16_t run_tool_dialog(ToolRecord& record, int16_t& choice, bool with_more_settings) {
  ToolForm form;
  form.record = &record;
  // The fields edit a copy: the more-settings dialog writes the record itself meanwhile.
  ToolRecord shown = record;
  KuiWidget* row = kui_create_row(nullptr, 0);
  KuiWidget* left = kui_create_column(row, 0);
  kui_create_text(left, frame_msg(msg_tool_kind));
  for (int k = 0; k < 4; ++k) {
    // Choices count from 1: k = 0 is the ball end with choice 1. The four kind names must have
    // consecutive message numbers.
    form.buttons[k] = {&form, int16_t(k + 1)};
    KuiWidget* radio = kui_create_radio_button(left, frame_msg(msg_first_tool_kind + k), &choice, int16_t(k + 1));
    kui_set_hook(radio, kind_chosen, &form.buttons[k]);
  }
  kui_create_text(left, u"");
  if (with_more_settings) kui_create_push_button(left, frame_msg(msg_more), more_settings, &form);
  KuiWidget* right = kui_create_column(row, 0);
  form.diameter = kui_create_double_field(right, frame_msg(msg_diameter), &shown.diameter, 20);
  form.usable_length = kui_create_double_field(right, frame_msg(msg_usable_length), &shown.usable_length, 20);
  form.length = kui_create_double_field(right, frame_msg(msg_length), &shown.length, 20);
  form.corner_radius = kui_create_double_field(right, frame_msg(msg_corner_radius), &shown.corner_radius, 20);
  form.frustum_length = kui_create_double_field(right, frame_msg(msg_frustum_length), &shown.frustum_length, 20);
  form.taper_angle = kui_create_double_field(right, frame_msg(msg_taper_angle), &shown.taper_angle, 20);
  // Only the enabling is done at the start, not kind_chosen, which would overwrite the record's
  // sizes with the defaults.
  enable_for_kind(form, choice);
  if (kui_manage_dialog(row, 264, frame_msg(msg_tool)) != 1) return 0;
  // The six fields are copied one by one. Assigning the whole of `shown` would undo what the
  // more-settings dialog wrote into the record.
  record.diameter = shown.diameter;
  record.usable_length = shown.usable_length;
  record.length = shown.length;
  record.corner_radius = shown.corner_radius;
  record.frustum_length = shown.frustum_length;
  record.taper_angle = shown.taper_angle;
  return 1;
}

// The largest sound diameter and other length of a tool (metres), and the largest magnitude of
// its other values: far beyond any milling tool, and inside what the tool record's fields and
// the engine's millimetres hold.
constexpr double largest_diameter = 1.0;
constexpr double largest_length = 10.0;
constexpr double largest_value = 1e9;

// The limits are in metres, so they hold whatever the user's unit: 1200 mm becomes 1.2, too much
// for a diameter but fine for a length. Zero passes.
bool length_fits(double user_value, double largest) {
  const double metres = convert_to_meter(user_value);
  return std::isfinite(metres) && metres >= 0 && metres <= largest;
}

// 0 when the record (user units, degrees) can make a tool, else the message that says why not.
int record_problem(const ToolRecord& r) {
  // The diameter must also be above 0, while the other lengths may be 0. The first failing test
  // decides the message.
  if (!length_fits(r.diameter, largest_diameter) || !(convert_to_meter(r.diameter) > 0)) return msg_tool_diameter_refused;
  for (double v : {r.usable_length, r.length, r.corner_radius, r.frustum_length, r.safety_distance})
    if (!length_fits(v, largest_length)) return msg_tool_value_refused;
  // Written as a negated range so that a NaN, which fails every comparison, is refused. 90 degrees
  // itself is refused too.
  if (!(r.taper_angle >= 0 && r.taper_angle < 90)) return msg_tool_value_refused;
  // These may be negative. The negated test also refuses NaN and infinity.
  for (double v : {r.feed_rate, r.spindle_speed, r.setting_1, r.setting_2, r.m_function})
    if (!(std::fabs(v) <= largest_value)) return msg_tool_value_refused;
  return 0;
}

// The tool dialog until it is cancelled or confirmed with values that make a tool; a refused
// confirmation shows why and the dialog again, with the values as they were typed.
int16_t run_checked_tool_dialog(ToolRecord& record, int16_t& choice, bool with_more_settings) {
  // The same record goes into each round, which is how the typed values reappear. After a refusal
  // followed by a cancel it still holds the refused values, so callers must pass a copy and drop
  // it on 0.
  while (run_tool_dialog(record, choice, with_more_settings)) {
    const int problem = record_problem(record);
    if (problem == 0) return 1;
    kui_message_box(frame_msg(msg_tool), 2, frame_msg(problem));
  }
  return 0;
}

// Choice 3 gives tool_ball + 2, the taper mill. A choice out of range gives 0, for which
// make_tool_shape returns null.
uint8_t kind_of_choice(int16_t choice) {
  return choice >= 1 && choice <= 4 ? uint8_t(tool_ball + choice - 1) : uint8_t(0);
}

// The inverse of kind_of_choice; the ball end and unknown kinds both give 1.
int16_t choice_of_kind(uint8_t kind) { return kind >= tool_flat && kind <= tool_bull ? int16_t(kind - tool_ball + 1) : 1; }

// Keeps `slot` when it has the kind, else replaces it (releasing the old tool) by a new tool of
// the kind; kind 0 or a failed allocation leaves null.
ToolShape* tool_of_kind(ToolShape*& slot, uint8_t kind) {
  if (slot != nullptr && slot->tool.kind == kind) return slot;
  // The old tool is gone before the new one is made, and the slot is assigned even on failure, so
  // it never keeps a dangling pointer.
  release_tool_shape(slot);
  slot = make_tool_shape(kind);
  return slot;
}

}  // namespace

int16_t& tool_kind_choice() {
  static int16_t choice = 1;  // ball end
  return choice;
}

ToolShape* current_tool() { return current; }
ToolShape* reference_tool() { return reference; }

ToolRecord default_tool_record() {
  const CamConfig& c = cam_config;
  // The values are positional and must follow the member order of ToolRecord.
  return ToolRecord{c.taper_frustum_length, c.taper_angle,    c.bull_corner_radius, c.ball_diameter,
                    c.ball_usable_length,   c.ball_length,    c.tool_feed_rate,     c.tool_spindle_speed,
                    c.safety_distance,      0.0,              0.0,                  c.tool_m_function};
}

int16_t edit_tool(ToolRecord& record, uint8_t& kind) {
  ToolRecord edited = record;
  to_user_units(edited);
  int16_t choice = tool_kind_choice();
  if (!run_checked_tool_dialog(edited, choice, true)) return 0;
  // The kept choice changes only on OK; the dialog's radio buttons work on the local one.
  tool_kind_choice() = choice;
  to_metres(edited);
  record = edited;
  kind = kind_of_choice(choice);
  return 1;
}

int16_t edit_reference_tool(ToolRecord& record, int16_t& choice, uint8_t& kind) {
  ToolRecord edited = record;
  to_user_units(edited);
  int16_t local = choice;
  if (!run_checked_tool_dialog(edited, local, false)) return 0;
  choice = local;
  to_metres(edited);
  record = edited;
  kind = kind_of_choice(local);
  return 1;
}

ToolShape* select_tool() {
  ToolRecord record = default_tool_record();
  // The tool's own values replace the defaults; the base to_dialog fills sizes the kind lacks from
  // the configuration.
  if (current != nullptr) current->to_dialog(record);
  uint8_t kind = 0;
  if (!edit_tool(record, kind)) return current;
  // If the kind changed, pointers to the earlier tool are invalid from here on.
  if (tool_of_kind(current, kind) == nullptr) return nullptr;
  current->from_dialog(record);
  current->show_status();
  return current;
}

ToolShape* select_reference_tool() {
  ToolRecord record = default_tool_record();
  int16_t choice = 1;
  if (reference != nullptr) {
    reference->to_dialog(record);
    // The reference dialog has no kept choice, so it starts on the kind of the existing tool, or
    // on the ball end without one.
    choice = choice_of_kind(reference->tool.kind);
  }
  uint8_t kind = 0;
  if (!edit_reference_tool(record, choice, kind)) return reference;
  if (tool_of_kind(reference, kind) == nullptr) return nullptr;
  reference->from_dialog(record);
  return reference;
}

void copy_tool_to_reference() {
  if (current == nullptr) return;
  release_tool_shape(reference);
  // A new object of the right class is needed, since the cutter and scallop methods depend on the
  // class and not just on the copied data. If the allocation fails, the reference is left null.
  reference = make_tool_shape(current->tool.kind);
  if (reference != nullptr) reference->tool = current->tool;
}

void release_current_tool() {
  release_tool_shape(current);
  // Clearing the pointer makes a repeated release do nothing.
  current = nullptr;
}

void release_tools() {
  release_current_tool();
  release_tool_shape(reference);
  reference = nullptr;
}
