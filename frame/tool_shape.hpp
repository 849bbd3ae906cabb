#pragma once
// The frame's tools: the host's tool record with the behaviour of its kind (ball end, flat end,
// taper mill, bull nose). Lengths in metres, angles in radians.
#include <cstdint>

#include "platform/host/list.hpp"
#include "platform/host/host_records.hpp"

class tool;
class method_var;
struct kez_rough_mthd_var;

// The values the tool dialogs edit, in this order.
struct ToolRecord {
  double frustum_length, taper_angle, corner_radius, diameter, usable_length, length, feed_rate, spindle_speed,
      safety_distance, setting_1, setting_2, m_function;
};
static_assert(sizeof(ToolRecord) == 12 * sizeof(double), "ToolRecord is twelve doubles");

// A tool's outline for the preview: profile points in the XZ plane (x from the axis, z up from
// the tip) and horizontal circles about the axis. Owned by the caller.
struct ToolOutline {
  List<K_POINT> profile{10};
  List<K_CIRCLE>* circles = nullptr;  // made with the first circle
  int16_t drawn = 0;
  double turning = 0;  // radians

  ToolOutline() = default;
  ToolOutline(const ToolOutline&) = delete;
  ToolOutline& operator=(const ToolOutline&) = delete;
  ~ToolOutline() { delete circles; }
};

class ToolShape {
 public:
  K_TOOL tool{};

  virtual ~ToolShape() = default;
  virtual void to_dialog(ToolRecord& out) const;
  virtual void from_dialog(const ToolRecord& in);
  // Scallop height left by a step over, and the step over for a scallop height (the scallop is
  // clamped to what the shape can leave). Kinds without a formula answer 0.
  virtual double scallop_from_step(double step) const;
  virtual double step_from_scallop(double& scallop) const;
  // Engine cutters: 1 made (in `out`), 0 refused.
  virtual int make_rough_cutter(kez_rough_mthd_var* record, ::tool** out) const = 0;
  virtual int make_finish_cutter(method_var* record, ::tool** out) const = 0;
  // The outline for the preview; null when it cannot be made.
  virtual ToolOutline* profile_points() const = 0;
  // "kind, diameter-text, diameter" on status line 0, the diameter in the user's unit.
  virtual void show_status() const;
  virtual void set_defaults(int16_t with_sizes);

 protected:
  virtual int name_message() const = 0;
};

// A tool shape of kind 10 (ball end), 11 (flat end), 12 (taper mill) or 13 (bull nose): class 2,
// the kind byte set. Null for another kind or when it cannot be allocated.
ToolShape* make_tool_shape(uint8_t kind);
void release_tool_shape(ToolShape* shape);

// Adds the profile point, and with `circle` the horizontal circle through it (none when the
// point is on the axis). False when the outline could not take it.
bool add_outline_point(ToolOutline& outline, const K_POINT& point, bool profile, bool circle);

// The point at `fraction` (0 to 1) of the quarter arc of `radius` about (cx, 0, radius) that
// runs from (cx, 0, 0) to (cx + radius, 0, radius). A zero radius gives the start point.
K_POINT quarter_arc_point(double cx, double radius, double fraction);
