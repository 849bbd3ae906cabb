// The roughing cutter grown sideways: at every height above its tip its outline lies the growth
// further out than the cutter's own, its tip where it was.
#include "engine/rough/grown_cutter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/cutter_factory_bull_taper.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tool.hpp"

namespace {

// The radius of a cutter's outline at height h above its tip (h up to its corner or frustum).
double outline_radius(const tool& t, double h) {
  const double r = t.diameter / 2.0;
  switch (t.type_code) {
    case tool_ball: return std::sqrt(std::max(0.0, r * r - (r - h) * (r - h)));
    case tool_bull: {
      const double c = static_cast<const fillet&>(t).corner_radius;
      return r - c + std::sqrt(std::max(0.0, c * c - (c - h) * (c - h)));
    }
    case tool_taper: {
      const auto& cone = static_cast<const taper&>(t);
      return cone.tip_radius + h * cone.tan_angle;
    }
    default: return r;
  }
}

TEST(GrownRoughingCutter, ItsOutlineLiesTheGrowthOutAtEveryHeight) {
  const engine_parameters_guard parameters;
  struct row {
    const char* name;
    std::unique_ptr<tool> cutter;
    double highest;  // the heights checked: up to the corner or the frustum
  } rows[] = {
      {"ball", std::unique_ptr<tool>(make_ball_tool(6, 50, 30, 2, 0, 0, 1)), 3.0},
      {"bull-nose", std::unique_ptr<tool>(make_bull_tool(8, 50, 1.5, 30, 2, 0, 1)), 1.5},
      {"taper", std::unique_ptr<tool>(make_taper_tool(10, 50, 12, 10, 30, 2, 0, 1)), 12.0},
  };
  for (row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(r.cutter, nullptr);
    for (double growth : {0.04, 0.5}) {
      const std::unique_ptr<tool> grown(grown_roughing_cutter(*r.cutter, growth));
      ASSERT_NE(grown, nullptr);
      EXPECT_NEAR(grown->diameter, r.cutter->diameter + 2 * growth, 1e-9);
      for (int k = 0; k <= 10; ++k) {
        const double h = r.highest * k / 10;
        EXPECT_NEAR(outline_radius(*grown, h), outline_radius(*r.cutter, h) + growth, 1e-9) << "growth " << growth << " at " << h;
      }
    }
  }
}

}  // namespace
