// The taper pushed level against a block whose flat top lies at the height of its tip, of its
// top circle or in between: the block's top edges are level lines the cone meets with its
// section at their height, a circle whose push against the top rectangle is known in plan. A
// waterline level through a mesh's level edges (a ring of a turned mesh, a block's top) puts the
// tip or the top circle exactly there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

struct plan {
  double x, y;
};

// The least t > 0 at which a circle of radius r about c + t p touches the point e; infinity when
// it passes by.
double circle_meets_point(plan c, plan p, plan e, double r) {
  const double wx = c.x - e.x, wy = c.y - e.y, b = wx * p.x + wy * p.y;
  const double disc = b * b - (wx * wx + wy * wy - r * r);
  const double t = disc < 0 ? HUGE_VAL : -b - std::sqrt(disc);
  return t > 0 ? t : HUGE_VAL;
}

// The same against the segment a-b, the circle starting clear of it.
double circle_meets_segment(plan c, plan p, plan a, plan b, double r) {
  double best = std::min(circle_meets_point(c, p, a, r), circle_meets_point(c, p, b, r));
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const plan u{(b.x - a.x) / length, (b.y - a.y) / length}, n{-u.y, u.x};
  const double d0 = (c.x - a.x) * n.x + (c.y - a.y) * n.y, pn = p.x * n.x + p.y * n.y;
  if (pn == 0 || (d0 > 0) == (pn > 0)) return best;
  const double t = ((d0 > 0 ? r : -r) - d0) / pn;
  const double along = (c.x + t * p.x - a.x) * u.x + (c.y + t * p.y - a.y) * u.y;
  if (t > 0 && along >= 0 && along <= length) best = std::min(best, t);
  return best;
}

// A block standing on z = 0 with its flat top at `top`: the rectangle of sides a and b from the
// corner c, its first side at the angle w, in plan.
struct block {
  plan c;
  double a, b, w, top;

  plan corner(int k) const {
    const plan u{std::cos(w), std::sin(w)}, v{-u.y, u.x};
    const double s = k == 1 || k == 2 ? a : 0.0, t = k >= 2 ? b : 0.0;
    return {c.x + s * u.x + t * v.x, c.y + s * u.y + t * v.y};
  }

  std::vector<test_triangle> triangles() const {
    std::vector<test_triangle> out;
    const fm_position lo[4] = {at(0, 0), at(1, 0), at(2, 0), at(3, 0)};
    const fm_position hi[4] = {at(0, top), at(1, top), at(2, top), at(3, top)};
    out.push_back({lo[0], lo[2], lo[1]});
    out.push_back({lo[0], lo[3], lo[2]});
    out.push_back({hi[0], hi[1], hi[2]});
    out.push_back({hi[0], hi[2], hi[3]});
    for (int k = 0; k < 4; ++k) {
      const int n = (k + 1) % 4;
      out.push_back({lo[k], lo[n], hi[n]});
      out.push_back({lo[k], hi[n], hi[k]});
    }
    return out;
  }

  // The circle of radius r pushed from `from` along p against the top rectangle.
  double circle_meets_top(plan from, plan p, double r) const {
    double best = HUGE_VAL;
    for (int k = 0; k < 4; ++k)
      best = std::min(best, circle_meets_segment(from, p, corner(k), corner((k + 1) % 4), r));
    return best;
  }

 private:
  fm_position at(int k, double z) const { return {corner(k).x, corner(k).y, z}; }
};

struct level_push {
  plan from, p;
};

// Pushes from beside the block's first side (from corner 0 to corner 3) towards it, and towards
// its first corner from beyond it, the corner met first.
std::vector<level_push> pushes_at(const block& k) {
  std::vector<level_push> out;
  const double back = 3.4;  // the top radius and 0.4 more
  const plan u{std::cos(k.w), std::sin(k.w)}, v{-u.y, u.x};
  for (const double angle : {-0.55, -0.2, 0.0, 0.35, 0.6})
    for (const double along : {1.3, 3.9, 6.1})
      out.push_back({{k.c.x + along * v.x - back * u.x, k.c.y + along * v.y - back * u.y},
                     {std::cos(k.w + angle), std::sin(k.w + angle)}});
  const double w = k.w + 0.25 * std::numbers::pi;
  const plan d{std::cos(w), std::sin(w)};
  for (const double angle : {-0.15, 0.0, 0.12})
    for (const double aside : {-0.3, 0.0, 0.25})
      out.push_back({{k.c.x - back * d.x - aside * d.y, k.c.y - back * d.y + aside * d.x},
                     {std::cos(w + angle), std::sin(w + angle)}});
  return out;
}

struct level_top_case {
  const char* name;
  double below_reference;  // the block's top below the reference point (the top circle)
};

TEST(TaperLevelEdgePush, ABlockTopAtTheTipOrTopCircleHeightIsMetByThatCircle) {
  // The waterline's taper: top diameter 6, frustum 10, half-angle 10 degrees.
  const double tan_a = std::tan(10 * std::numbers::pi / 180), length = 10, top_radius = 3;
  const level_top_case cases[] = {
      {"top at the tip", length},
      {"top just above the tip", length - 1e-3},
      {"top halfway", 0.5 * length},
      {"top at the top circle", 0.0},
  };
  // Corners, turns and heights off round numbers, so that the solves round either way.
  const block blocks[] = {{{0.3702, 0.8141}, 10.3, 7.7, 0.0, 2.7172},   {{0.9511, 0.3090}, 10.3, 7.7, 0.0, 6.2832},
                          {{0.1234, 0.5678}, 9.1, 8.3, 0.2718, 9.8765}, {{0.4142, 0.7320}, 8.8, 9.2, -0.3141, 4.4721},
                          {{0.5772, 0.6931}, 9.7, 8.1, 0.1732, 7.3891}};
  for (const level_top_case& c : cases) {
    int missed = 0, pushes = 0;
    for (const block& k : blocks) {
      test_model model(k.triangles(), 10.0);
      taper cone(top_radius - length * tan_a, 6, 50, length, tan_a, 3, 0, 0, 0, 0, 0, 1, 30, 2, 1);
      put_on_grid(cone, model.grid());
      const double z = k.top + c.below_reference;
      const double radius = top_radius - c.below_reference * tan_a;  // the cone's section at the top's height
      for (const level_push& push : pushes_at(k)) {
        const double expected = k.circle_meets_top(push.from, push.p, radius);
        ASSERT_LT(expected, 3.0) << c.name;  // within the pushed footprint
        const double found = push_at(cone, model.grid(), push.from.x, push.from.y, z, push.p.x, push.p.y);
        ++pushes;
        if (found == 99999.0) ++missed;
        EXPECT_NEAR(found, expected, 1e-6) << c.name << ", block at " << k.c.x << ", " << k.c.y << " turned " << k.w
                                           << ", top " << k.top << ", push from " << push.from.x << ", "
                                           << push.from.y << " along " << push.p.x << ", " << push.p.y;
      }
    }
    EXPECT_EQ(missed, 0) << c.name << ": " << missed << " of " << pushes << " pushes met nothing";
  }
}

}  // namespace
