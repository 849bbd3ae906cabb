// Outlines of the tool kinds for the preview: the profile from the tip up, with the circles the
// preview draws about the axis.
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "frame/tool_shape_kinds.hpp"
#include "platform/host/host_constants.hpp"

namespace {

constexpr double half_pi = std::numbers::pi / 2;

using OutlinePtr = std::unique_ptr<ToolOutline>;

OutlinePtr new_outline() { return OutlinePtr(new (std::nothrow) ToolOutline); }

K_POINT at(double x, double z) { return {x, 0.0, z}; }

// The shank part every kind but the taper mill ends with: the flank up to the usable length,
// the step in to 0.4 d and the shank up to the length.
void add_shank(ToolOutline& outline, const K_TOOL& tool) {
  const double radius = tool.diameter / 2;
  add_outline_point(outline, at(radius, tool.usable_length), true, true);
  add_outline_point(outline, at(0.4 * tool.diameter, tool.usable_length), true, true);
  add_outline_point(outline, at(0.4 * tool.diameter, tool.length), true, true);
}

// A point the lists could not take is left out (the lists' own rule); the outline stands.
ToolOutline* finished(OutlinePtr outline) { return outline.release(); }

}  // namespace

K_POINT quarter_arc_point(double cx, double radius, double fraction) {
  const double angle = fraction * half_pi;
  return at(cx + radius * std::sin(angle), radius - radius * std::cos(angle));
}

bool add_outline_point(ToolOutline& outline, const K_POINT& point, bool profile, bool circle) {
  if (profile && !outline.profile.append(point)) return false;
  if (!circle || std::fabs(point.x) <= toll_testp) return true;
  if (outline.circles == nullptr) {
    outline.circles = new (std::nothrow) List<K_CIRCLE>(10);
    if (outline.circles == nullptr) return false;
  }
  const K_CIRCLE c{{0.0, 0.0, point.z}, std::fabs(point.x), {0.0, 0.0, 1.0}};
  return outline.circles->append(c);
}

ToolOutline* BallEndTool::profile_points() const {
  OutlinePtr outline = new_outline();
  if (!outline) return nullptr;
  const double radius = tool.diameter / 2;
  add_outline_point(*outline, at(0, 0), true, false);
  for (int k = 1; k <= 3; ++k) add_outline_point(*outline, quarter_arc_point(0, radius, k / 3.0), true, k == 3);
  add_shank(*outline, tool);
  return finished(std::move(outline));
}

ToolOutline* FlatEndTool::profile_points() const {
  OutlinePtr outline = new_outline();
  if (!outline) return nullptr;
  add_outline_point(*outline, at(0, 0), true, false);
  add_outline_point(*outline, at(tool.diameter / 2, 0), true, true);
  add_shank(*outline, tool);
  return finished(std::move(outline));
}

ToolOutline* TaperMillTool::profile_points() const {
  OutlinePtr outline = new_outline();
  if (!outline) return nullptr;
  const double radius = tool.diameter / 2;
  // The flank: the frustum length along the axis turned about y by the taper angle.
  const K_POINT flank = at(radius + tool.frustum_length * std::sin(tool.taper_angle),
                           tool.frustum_length * std::cos(tool.taper_angle));
  add_outline_point(*outline, at(0, 0), true, false);
  add_outline_point(*outline, at(radius, 0), true, true);
  add_outline_point(*outline, flank, true, true);
  add_outline_point(*outline, at(radius, flank.z), true, true);
  add_outline_point(*outline, at(radius, tool.length), true, true);
  return finished(std::move(outline));
}

ToolOutline* BullNoseTool::profile_points() const {
  OutlinePtr outline = new_outline();
  if (!outline) return nullptr;
  const double radius = tool.diameter / 2, corner = tool.corner_radius;
  add_outline_point(*outline, at(0, 0), true, false);
  add_outline_point(*outline, at(radius - corner, 0), true, true);
  for (int k = 1; k <= 2; ++k) add_outline_point(*outline, quarter_arc_point(radius - corner, corner, k / 3.0), true, false);
  add_outline_point(*outline, quarter_arc_point(radius - corner, corner, 1.0), false, true);
  add_shank(*outline, tool);
  return finished(std::move(outline));
}
