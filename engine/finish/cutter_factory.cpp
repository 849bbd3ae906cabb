/*
 * Turns nominal tool sizes and a stock allowance into a ball or flat cutter object. Each factory
 * makes its refusals before it publishes the tip offset and stamps the type code, so a refused
 * call leaves the last published offset in place. The flat factory leaves construction to one of
 * two helpers, chosen by the allowance.
 */
#include "engine/finish/cutter_factory.hpp"

#include <cmath>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/flat_cutter.hpp"


namespace {

// Also refuses a size that is not a number.
bool too_small(double size) { return !(size >= kez_min_tool_size); }

// The flat tool grown by the allowance a on all sides: a bull-nose shape that stays a flat.
tool* grown_flat(double diameter, double shank_length, double clearance_height, double feed_distance,
                 double stock, double scale) {
  const double a = std::fabs(stock);
  // Diameter 10 with stock 0.5 gives diameter 11, corner radius 0.5 and flat radius 5, so the flat
  // bottom keeps the tool's nominal width.
  return new fillet(diameter + 2.0 * a, a, diameter / 2.0, shank_length, diameter / 2.0 + a, stock,
                    0, 0, 0, 0, 1, clearance_height, feed_distance, 1, scale);
}

tool* flat_with_allowance(double diameter, double shank_length, double clearance_height,
                          double feed_distance, double stock, double scallop, double scale) {
  if (diameter + 2.0 * stock < kez_zero_length) return nullptr;
  const double o = stock * 0.7071067811865;
  const double grown = diameter + 2.0 * o;
  // Taking o off again restores the nominal radius: for diameter 10 and stock -1, o is about
  // -0.707, grown about 8.586 and the third argument 5.
  return new flat(grown, shank_length, grown / 2.0 - o, o, 0, 0, 0, 0, 1, clearance_height,
                  feed_distance, scallop, scale);
}

}  // namespace

tool* make_ball_tool(double diameter, double shank_length, double clearance_height,
                     double feed_distance, double stock, double scallop, double scale) {
  if (too_small(diameter) || too_small(shank_length)) return nullptr;
  // Diameter 10 with stock -5 leaves no radius and is refused; a stock of 0.001 or more skips the
  // test, since it only enlarges the ball.
  if (stock < 0.001 && diameter / 2.0 - std::fabs(stock) < kez_zero_length) return nullptr;
  ball* cutter = new ball(diameter, shank_length, diameter / 2.0, stock, 0, 0, 0, 0, 1,
                          clearance_height, feed_distance, scallop, scale);
  kez_tool_tip_offset = cutter->tip_offset();
  cutter->type_code = tool_ball;
  return cutter;
}

tool* make_flat_tool(double diameter, double shank_length, double clearance_height,
                     double feed_distance, double stock, double scallop, double scale) {
  kez_param_set_int(&kez_params().cusp_control, 0);
  if (too_small(diameter) || too_small(shank_length)) return nullptr;
  tool* cutter = stock > 0.001
                     ? grown_flat(diameter, shank_length, clearance_height, feed_distance, stock, scale)
                     : flat_with_allowance(diameter, shank_length, clearance_height, feed_distance,
                                           stock, scallop, scale);
  if (cutter == nullptr) return nullptr;
  kez_tool_tip_offset = cutter->tip_offset();
  // Stamped on both shapes, so a fillet object can carry tool_flat and the type code alone does
  // not tell the class.
  cutter->type_code = tool_flat;
  return cutter;
}
