/*
 * Implements the milling tools: exchange with the dialog record, defaults, the relation between
 * step and scallop height, and the making of engine cutters. make_tool_shape picks the class for a
 * kind; the base class handles the common fields, and the taper and bull-nose classes call it
 * before adding their own. Tools hold metres and radians, while the cutter entries take
 * millimetres and degrees.
 */
#include "frame/tool_shape.hpp"

#include <charconv>
#include <cmath>
#include <new>
#include <numbers>
#include <string>

#include "common/units.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/tool_shape_cutters.hpp"
#include "frame/tool_shape_kinds.hpp"
#include "platform/host/host_api.hpp"

namespace {

constexpr double radians_to_degrees = 180 / std::numbers::pi;

// A dialog value as a whole number, cut toward zero and wrapped into the field's width as the
// host's conversions do; a value that is no number gives 0.
int32_t whole_number(double value) {
  // Infinities give 0 as well as NaN.
  if (!std::isfinite(value)) return 0;
  const double cut = std::trunc(value);
  // Values beyond 32 bits are clamped, since converting them directly would be undefined. Wrapping
  // happens in the callers' casts to narrower fields: 70000 becomes 4464 in an int16_t.
  if (cut >= 2147483647.0) return INT32_MAX;
  if (cut <= -2147483648.0) return INT32_MIN;
  return int32_t(cut);
}

// Scallop of a circular flank of `radius` under a half-width `b` of the uncut band.
double arc_scallop(double radius, double b) {
  // Zero, negative and NaN widths leave no uncut band and so no scallop.
  if (!(b > 0)) return 0.0;
  // Past the radius the square root below would be of a negative number.
  if (b > radius) return radius;
  // The height of the arc over the half-width: radius 5 and b = 3 give 5 - 4 = 1.
  const double h = radius - std::sqrt(radius * radius - b * b);
  return h > 0 ? h : 0.0;
}

// Step across a circular flank of `radius` for the scallop (clamped into 0 .. radius).
double arc_step(double radius, double& scallop) {
  if (!(scallop > 0)) scallop = 0.0;  // a negative scallop, typed or configured, leaves none
  if (scallop > radius) {
    scallop = radius;
    return radius;
  }
  // The inverse of arc_scallop, giving the full width: radius 5 and scallop 1 give 2 * sqrt(10 -
  // 1) = 6, whose half is the 3 that yields 1 again.
  return 2.0 * std::sqrt(2.0 * radius * scallop - scallop * scallop);
}

}  // namespace

// ---- Common part ----

void ToolShape::to_dialog(ToolRecord& out) const {
  out.diameter = tool.diameter;
  out.usable_length = tool.usable_length;
  out.length = tool.length;
  out.feed_rate = tool.feed;
  out.spindle_speed = tool.spindle_speed;
  out.safety_distance = tool.safety_distance;
  out.setting_1 = tool.settings[0];
  out.setting_2 = tool.settings[1];
  out.m_function = tool.m_function;
  // The common part has no values for these, so the configuration fills them. Taper and bull-nose
  // tools overwrite their own afterwards.
  out.frustum_length = cam_config.taper_frustum_length;
  out.taper_angle = cam_config.taper_angle;
  out.corner_radius = cam_config.bull_corner_radius;
}

void ToolShape::from_dialog(const ToolRecord& in) {
  tool.diameter = in.diameter;
  tool.usable_length = in.usable_length;
  tool.length = in.length;
  // Feed, spindle speed and safety distance lose precision here, so they may come back to the
  // dialog slightly changed.
  tool.feed = float(in.feed_rate);
  tool.spindle_speed = float(in.spindle_speed);
  tool.safety_distance = float(in.safety_distance);
  tool.settings[0] = int16_t(whole_number(in.setting_1));
  tool.settings[1] = int16_t(whole_number(in.setting_2));
  // The value wraps into 8 bits: 300 is stored as 44.
  tool.m_function = uint8_t(whole_number(in.m_function));
}

// The answers of a kind that does not override them: no scallop and no step.
double ToolShape::scallop_from_step(double) const { return 0.0; }
double ToolShape::step_from_scallop(double&) const { return 0.0; }

void ToolShape::show_status() const {
  const std::string name = host::to_utf8(frame_msg(name_message()));
  const std::string label = host::to_utf8(frame_msg(msg_status_diameter));
  // The diameter is shown in the user's unit with up to six significant digits.
  char number[32];
  const auto end = std::to_chars(number, number + sizeof number, convert_from_meter(tool.diameter),
                                 std::chars_format::general, 6);
  const std::string text = name + " " + label + " " + std::string(number, end.ptr);
  sb_draw_text(0, host::from_utf8(text).c_str());
}

void ToolShape::set_defaults(int16_t with_sizes) {
  // Without `with_sizes` the diameter and lengths are kept, while the values below are reset in
  // either case. The sizes used are the ball-end ones.
  if (with_sizes) {
    tool.diameter = cam_config.ball_diameter;
    tool.length = cam_config.ball_length;
    tool.usable_length = cam_config.ball_usable_length;
  }
  tool.feed = float(cam_config.tool_feed_rate);
  tool.spindle_speed = float(cam_config.tool_spindle_speed);
  tool.safety_distance = float(cam_config.safety_distance);
  tool.m_function = uint8_t(whole_number(cam_config.tool_m_function));
  tool.settings[0] = tool.settings[1] = 0;
}

// Returns null for an unknown kind or when memory runs out, so callers must test the result. The
// caller owns the tool and gives it back through release_tool_shape.
ToolShape* make_tool_shape(uint8_t kind) {
  ToolShape* shape = nullptr;
  switch (kind) {
    case tool_ball: shape = new (std::nothrow) BallEndTool; break;
    case tool_flat: shape = new (std::nothrow) FlatEndTool; break;
    case tool_taper: shape = new (std::nothrow) TaperMillTool; break;
    case tool_bull: shape = new (std::nothrow) BullNoseTool; break;
    default: return nullptr;
  }
  if (shape) {
    shape->tool.tool_class = 2;
    // The stored kind must match the class, because the dialog code compares it to decide whether
    // a tool can be kept.
    shape->tool.kind = kind;
  }
  return shape;
}

// Null is allowed, as delete ignores it.
void release_tool_shape(ToolShape* shape) { delete shape; }

// ---- Ball end ----

double BallEndTool::scallop_from_step(double step) const { return arc_scallop(tool.diameter / 2, step / 2); }

// The flank radius is half the diameter. The scallop is passed by reference, so the caller sees
// the clamped value.
double BallEndTool::step_from_scallop(double& scallop) const { return arc_step(tool.diameter / 2, scallop); }

int BallEndTool::make_rough_cutter(kez_rough_mthd_var* record, ::tool** out) const {
  // Without an entry in the table the result is 0 and `out` is not written. The other cutter
  // makers follow the same pattern.
  auto entry = cutter_entries().rough_ball;
  return entry ? entry(in_millimetres(tool.diameter), in_millimetres(tool.usable_length), record, out) : 0;
}

int BallEndTool::make_finish_cutter(method_var* record, ::tool** out) const {
  auto entry = cutter_entries().ball;
  return entry ? entry(in_millimetres(tool.diameter), in_millimetres(tool.usable_length), record, out) : 0;
}

// ---- Flat end ----

int FlatEndTool::make_rough_cutter(kez_rough_mthd_var* record, ::tool** out) const {
  auto entry = cutter_entries().rough_flat;
  return entry ? entry(in_millimetres(tool.diameter), in_millimetres(tool.usable_length), record, out) : 0;
}

int FlatEndTool::make_finish_cutter(method_var* record, ::tool** out) const {
  auto entry = cutter_entries().flat;
  return entry ? entry(in_millimetres(tool.diameter), in_millimetres(tool.usable_length), record, out) : 0;
}

// ---- Taper mill ----

void TaperMillTool::to_dialog(ToolRecord& out) const {
  // The base must run first: it puts configuration values into the two fields set below.
  ToolShape::to_dialog(out);
  out.frustum_length = tool.frustum_length;
  out.taper_angle = tool.taper_angle;
}

void TaperMillTool::from_dialog(const ToolRecord& in) {
  ToolShape::from_dialog(in);
  tool.frustum_length = in.frustum_length;
  tool.taper_angle = in.taper_angle;
}

int TaperMillTool::make_rough_cutter(kez_rough_mthd_var* record, ::tool** out) const {
  auto entry = cutter_entries().rough_taper;
  // The entry takes the taper angle in degrees, unlike the lengths, which go through
  // in_millimetres.
  return entry ? entry(in_millimetres(tool.diameter), in_millimetres(tool.usable_length),
                       in_millimetres(tool.frustum_length), tool.taper_angle * radians_to_degrees, record, out)
               : 0;
}

int TaperMillTool::make_finish_cutter(method_var* record, ::tool** out) const {
  auto entry = cutter_entries().taper;
  return entry ? entry(in_millimetres(tool.diameter), in_millimetres(tool.usable_length),
                       in_millimetres(tool.frustum_length), tool.taper_angle * radians_to_degrees, record, out)
               : 0;
}

void TaperMillTool::set_defaults(int16_t with_sizes) {
  // The frustum length and the taper angle are reset even when `with_sizes` is 0.
  ToolShape::set_defaults(with_sizes);
  tool.frustum_length = cam_config.taper_frustum_length;
  tool.taper_angle = cam_config.taper_angle;
}

// ---- Bull nose ----

void BullNoseTool::to_dialog(ToolRecord& out) const {
  ToolShape::to_dialog(out);
  out.corner_radius = tool.corner_radius;
}

void BullNoseTool::from_dialog(const ToolRecord& in) {
  ToolShape::from_dialog(in);
  tool.corner_radius = in.corner_radius;
}

double BullNoseTool::scallop_from_step(double step) const {
  const double r = tool.corner_radius;
  // The flat bottom between the corners, diameter - 2r wide, leaves no scallop, so just the rest
  // of the step counts, half on each side. With diameter 10, r = 2 and step 8, b is 1 and the
  // scallop about 0.27; a step up to 6 gives 0.
  return arc_scallop(r, (step - (tool.diameter - 2 * r)) / 2);
}

double BullNoseTool::step_from_scallop(double& scallop) const {
  const double r = tool.corner_radius;
  if (scallop > r) {
    scallop = r;
    return r;
  }
  // Adds the flat bottom back to the width across the corner arcs: a scallop of about 0.27 gives 2
  // + 6 = 8 for the same tool.
  return arc_step(r, scallop) + (tool.diameter - 2 * r);
}

int BullNoseTool::make_rough_cutter(kez_rough_mthd_var* record, ::tool** out) const {
  auto entry = cutter_entries().rough_bull;
  return entry ? entry(in_millimetres(tool.diameter), in_millimetres(tool.usable_length),
                       in_millimetres(tool.corner_radius), record, out)
               : 0;
}

int BullNoseTool::make_finish_cutter(method_var* record, ::tool** out) const {
  auto entry = cutter_entries().bull;
  return entry ? entry(in_millimetres(tool.diameter), in_millimetres(tool.usable_length),
                       in_millimetres(tool.corner_radius), record, out)
               : 0;
}

void BullNoseTool::set_defaults(int16_t with_sizes) {
  ToolShape::set_defaults(with_sizes);
  // Like the taper sizes, the corner radius is reset whatever `with_sizes` says.
  tool.corner_radius = cam_config.bull_corner_radius;
}
