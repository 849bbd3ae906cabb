// A level push (the wire drive's from the wire, and the far-push fan's from where the cutter
// stands) gathers the facets it may meet from a box about the push. A push turned well away from
// the nearest material, as one rolling about a corner of the wire is, meets that material with
// the side of its leading half after a short push: a post standing there stops the ball, the
// bull-nose and the taper where their widest circle (radius 3 at the reference height) first
// touches it, as straight ahead, whatever the grid's cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/profile.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"
#include "engine/finish/wire_drive.hpp"
#include "engine/finish/wire_push_reach.hpp"

namespace {

constexpr double radius = 3.0, reference_height = 5.0, post_side = 0.5;

// Each R 3 at its reference height: the ball's centre, the bull-nose's torus (rc 1, rf 2), the
// taper's top circle (L 4, tan a 0.5).
std::unique_ptr<tool> make_cutter(int which) {
  if (which == 0) return std::make_unique<ball>(6, 50, 3, 0.0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1);
  if (which == 1) return std::make_unique<fillet>(6, 1, 2, 50, 3, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1);
  return std::make_unique<taper>(1, 6, 50, 4, 0.5, 3, 0, 0, 0, 0, 0, 1, 30, 2, 1);
}

const char* const cutter_names[] = {"ball", "bull-nose", "taper"};

struct square {
  double x0, y0, x1, y1;
};

// The least push s > 0 along the unit plan direction (px, py) at which a disc of the radius about
// the origin touches the square; infinity when it passes by. The disc starts clear of it.
double disc_push_onto_square(const square& q, double px, double py) {
  double best = HUGE_VAL;
  for (const double cx : {q.x0, q.x1})
    for (const double cy : {q.y0, q.y1}) {
      const double along = cx * px + cy * py, across = cy * px - cx * py;
      if (std::fabs(across) <= radius) best = std::min(best, along - std::sqrt(radius * radius - across * across));
    }
  // A side facing the disc: its line at distance radius from the centre, the touching point on it.
  auto side = [&](double position, double pushed, bool along_x, double from, double to) {
    if (pushed == 0.0) return;
    const double s = (position - std::copysign(radius, pushed)) / pushed;
    const double other = s * (along_x ? py : px);
    if (s > 0.0 && other >= from && other <= to) best = std::min(best, s);
  };
  side(px > 0 ? q.x0 : q.x1, px, true, q.y0, q.y1);
  side(py > 0 ? q.y0 : q.y1, py, false, q.x0, q.x1);
  return best;
}

struct push_case {
  const char* name;
  double push_degrees;
  double bearing_degrees;  // of the post's nearest corner, from the push
  double distance;         // of that corner from the cutter's axis
};

const push_case push_cases[] = {
    {"straight ahead", 10, 0, 3.5},
    {"30 degrees off the push", 300, 30, 3.3},
    {"beside a push along an axis", 90, 68, 3.1},
    // Turned away from the post: it stands below or beside the square about the point ahead.
    {"65 degrees off a push to the upper left", 126.5, 65, 3.2},
    {"65 degrees off a push to the upper right", 45, -65, 3.2},
    {"70 degrees off a push to the lower right", -30, 70, 3.1},
    {"60 degrees off a push to the lower left", 200, -60, 3.3},
};

// The post: a square of the side from z 0 to 10 whose corner nearest the cutter lies at (cx, cy).
square post_at(double cx, double cy) {
  const double x1 = cx + std::copysign(post_side, cx), y1 = cy + std::copysign(post_side, cy);
  return {std::min(cx, x1), std::min(cy, y1), std::max(cx, x1), std::max(cy, y1)};
}

double best_push(tool& cutter, fm_grid* grid, w_drive* wire) {
  cutter.clear_candidates();
  const int found = wire != nullptr ? push_contact_in_reach(cutter, wire, grid) : push_contact_from_here(cutter, grid);
  cutter.clear_candidates();
  for (int i = 0; i < cutter.contact_points.count; ++i) delete cutter.contact_points.items[i];
  cutter.contact_points.count = 0;
  return found != 0 ? cutter.best_depth : HUGE_VAL;
}

TEST(LevelPushSearch, APostBesideThePushStopsItWhereTheWidestCircleTouches) {
  auto* contour = new kez_profile();
  fill_wire(*contour, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}});
  w_drive* wire = make_w_drive(contour, 1.0, 0.01, 0.01, 0, 0);
  for (const push_case& c : push_cases) {
    const double push = c.push_degrees * std::numbers::pi / 180;
    const double bearing = push + c.bearing_degrees * std::numbers::pi / 180;
    const square q = post_at(c.distance * std::cos(bearing), c.distance * std::sin(bearing));
    const double px = std::cos(push), py = std::sin(push);
    const double expected = disc_push_onto_square(q, px, py);
    ASSERT_LT(expected, 2.0) << c.name << ": the post is met after a short push";
    for (const double cell : {1.0, 10.0}) {
      test_model model(box_triangles({q.x0, q.y0, 0}, {q.x1, q.y1, 10}), cell, 8.0);
      for (int which = 0; which < 3; ++which) {
        for (const bool from_wire : {true, false}) {
          SCOPED_TRACE(testing::Message() << c.name << ", " << cutter_names[which] << ", cell " << cell
                                          << (from_wire ? ", from the wire" : ", from the cutter"));
          const std::unique_ptr<tool> cutter = make_cutter(which);
          put_on_grid(*cutter, model.grid());
          cutter->x = cutter->y = 0.0;
          cutter->z = reference_height;
          cutter->push.set(px, py, 0);
          wire->current = {0.0, 0.0};
          EXPECT_NEAR(best_push(*cutter, model.grid(), from_wire ? wire : nullptr), expected, 1e-6);
        }
      }
    }
  }
  delete wire;
  delete contour;
}

}  // namespace
