/*
 * Builds taper and bull-nose cutters from nominal sizes, deriving the tip radius and tangent for
 * one and the flat radius for the other. Both clear the cusp switch before any check, so even a
 * refused call changes it, while the tip offset is published only once a cutter exists.
 */
#include "engine/finish/cutter_factory_bull_taper.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/taper_cutter.hpp"

namespace {

// Also refuses a size that is not a number.
bool too_small(double size) { return !(size >= kez_min_tool_size); }

using std::numbers::pi;

}  // namespace

tool* make_taper_tool(double diameter, double shank_length, double frustum_length, double angle,
                      double clearance_height, double feed_distance, double, double scale) {
  kez_param_set_int(&kez_params().cusp_control, 0);
  const double theta = angle * pi * (1.0 / 180.0);
  if (too_small(diameter) || too_small(shank_length) || too_small(frustum_length)) return nullptr;
  if (!(theta > 0.1 && theta < 0.9 * pi)) return nullptr;
  const double t = std::tan(theta);
  const double point_length = diameter / (2.0 * t);
  // An obtuse angle can pass the range test, but its negative tangent makes point_length negative
  // and it is refused here. Equality passes and gives a tip radius of zero.
  if (point_length < frustum_length) return nullptr;
  // Diameter 10, angle 30 and frustum length 5 give t about 0.577, point_length about 8.66 and a
  // tip radius of about 2.11.
  taper* cutter = new taper((point_length - frustum_length) * t, diameter, shank_length,
                            frustum_length, t, diameter / 2.0, 0.0, 0, 0, 0, 0, 1,
                            clearance_height, feed_distance, scale);
  kez_tool_tip_offset = cutter->tip_offset();
  cutter->type_code = tool_taper;
  return cutter;
}

tool* make_bull_tool(double diameter, double shank_length, double corner_radius,
                     double clearance_height, double feed_distance, double stock, double scale) {
  kez_param_set_int(&kez_params().cusp_control, 0);
  if (too_small(diameter) || too_small(shank_length) || too_small(corner_radius)) return nullptr;
  // Where the ball factory refuses, this one goes on without the allowance: corner radius 1 with
  // stock -1.5 is built with stock 0.
  if (stock < 0.001 && corner_radius - std::fabs(stock) < kez_zero_length) stock = 0.0;
  // The allowance does not enter here: diameter 10 with corner radius 2 gives 3, while corner
  // radius 5 gives 0 and is refused.
  const double flat_radius = diameter / 2.0 - corner_radius;
  if (!(flat_radius > kez_zero_length)) return nullptr;
  fillet* cutter = new fillet(diameter, corner_radius, flat_radius, shank_length, diameter / 2.0,
                              stock, 0, 0, 0, 0, 1, clearance_height, feed_distance, 0, scale);
  kez_tool_tip_offset = cutter->tip_offset();
  cutter->type_code = tool_bull;
  return cutter;
}
