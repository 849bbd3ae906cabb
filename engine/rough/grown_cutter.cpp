#include "engine/rough/grown_cutter.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/engine_parameters.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/cutter_factory_bull_taper.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tool.hpp"

namespace {

// The factories publish the newest cutter's tip offset and switch cusp_control off; the run's own
// cutter keeps what they were.
class factory_state_guard {
 public:
  factory_state_guard() : tip_offset_(kez_tool_tip_offset), cusp_(kez_param_get_int(kez_params().cusp_control)) {}
  ~factory_state_guard() {
    kez_tool_tip_offset = tip_offset_;
    kez_param_set_int(&kez_params().cusp_control, cusp_);
  }
  factory_state_guard(const factory_state_guard&) = delete;
  factory_state_guard& operator=(const factory_state_guard&) = delete;

 private:
  double tip_offset_;
  int cusp_;
};

tool* made(const tool& c, double d, double shank) {
  switch (c.type_code) {
    // A ball grown sideways is a bull-nose whose corner is the ball: a larger ball would be
    // narrower than it near the tip.
    case tool_ball:
      return make_bull_tool(d, shank, c.diameter * 0.5, c.clearance_height, c.feed_distance, 0.0, 1.0);
    case tool_bull: {
      const auto& bull = static_cast<const fillet&>(c);
      return make_bull_tool(d, shank, bull.corner_radius, c.clearance_height, c.feed_distance, 0.0, 1.0);
    }
    case tool_taper: {
      const auto& cone = static_cast<const taper&>(c);
      const double angle = std::atan(cone.tan_angle) * 180.0 / std::numbers::pi;
      return make_taper_tool(d, shank, cone.frustum_length, angle, c.clearance_height, c.feed_distance, 0.0, 1.0);
    }
    default: return nullptr;
  }
}

}  // namespace

tool* grown_roughing_cutter(const tool& cutter, double growth) {
  const factory_state_guard guard;
  tool* grown = made(cutter, cutter.diameter + 2.0 * growth, cutter.shank_length);
  if (grown != nullptr) {
    grown->grid_origin_x = cutter.grid_origin_x;
    grown->grid_origin_y = cutter.grid_origin_y;
    grown->cell_size = cutter.cell_size;
  }
  return grown;
}
