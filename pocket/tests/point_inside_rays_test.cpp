// The point-in-region test must give one answer whatever rays it draws: near the ends of the
// large arcs that a small bump leaves on an offset region, a ray through an arc's end region
// must not count its crossing on the arc and on the neighbouring line both.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pocket/pkt_params.hpp"
#include "pocket/zz_scan.hpp"
#include "support/front_end_fixtures.hpp"

namespace {

using namespace pocket_test;

// The first draw of every call is the ray under test; a ray that decides nothing is followed
// by the built-in generator's, as it would be.
struct first_ray : zz_ray_source {
  int value = 0;
  bool drawn = false;
  void seed(std::uint32_t s) override {
    zz_ray_source::seed(s);
    drawn = false;
  }
  int next() override {
    if (drawn) return zz_ray_source::next();
    drawn = true;
    return value;
  }
};

class PointInsideByEveryRay : public testing::Test {
 protected:
  void SetUp() override {
    pkt_param_reset_defaults();
    // A pocket whose bottom edge carries a bump 1e-4 high and wide; offset by 3 its region's
    // bottom is the line y = 3 rising over radius-3 arcs to a flat at y = 3.0001.
    pkt_new_chain_list(1);
    feed_pocket({{0, 0}, {50, 0}, {50, 1e-4}, {50.0001, 1e-4}, {50.0001, 0}, {100, 0},
                 {100, 60}, {0, 60}},
                {});
    pkt_free_zigzag_lists();
    ASSERT_EQ(pkt_zigzag_pocket(0.0, 0.0, 3.0, 1, 1.0, 0.0, 2, 3), pkt_outlines_closed);
    zz_set_ray_source(&ray);
  }
  void TearDown() override {
    zz_set_ray_source(nullptr);
    pkt_free_all(0);
    pkt_param_reset_defaults();
  }

  // The first draws, a tenth of a degree apart, after which the answer is the given one.
  std::vector<int> rays_saying(const mw_vector& p, int answer) {
    std::vector<int> wrong;
    for (ray.value = 0; ray.value < 32768; ray.value += 8)
      if (zz_point_inside(p) == answer) wrong.push_back(ray.value);
    return wrong;
  }

  first_ray ray;
};

TEST_F(PointInsideByEveryRay, AgreeBesideTheArcEnds) {
  struct probe {
    mw_vector p;
    int inside;  // 0 inside, 1 outside
  };
  const probe probes[] = {
      {{50.00005, 3.0, 0}, 1},     // below the flat, between the arcs' feet
      {{50.00005, 3.0002, 0}, 0},  // above the flat
      {{50.02, 3.00002, 0}, 1},    // under the right arc, 1.4e-5 outside
      {{50.02, 3.0001, 0}, 0},     // above it
  };
  for (const probe& t : probes) {
    SCOPED_TRACE(testing::Message() << "(" << t.p.x << ", " << t.p.y << ")");
    const std::vector<int> wrong = rays_saying(t.p, 1 - t.inside);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " rays disagree, the first " << wrong.front();
  }
}

}  // namespace
