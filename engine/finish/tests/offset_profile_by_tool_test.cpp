#include "engine/finish/offset_profile_by_tool.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/core/rough_method_record.hpp"
#include "pocket/pkt_params.hpp"

namespace {

// Signed area by the shoelace sum, positive for a counter-clockwise loop. No closing term is
// added, so the last node must repeat the first.
double area(const kez_wire& w) {
  double a = 0.0;
  for (const kez_coords* n = w.head; n && n->next; n = n->next) a += n->x * n->next->y - n->next->x * n->y;
  return a / 2;
}

std::unique_ptr<kez_profile> profile(const std::vector<xyz>& points) {
  auto p = std::make_unique<kez_profile>();
  fill_wire(*p, points);
  return p;
}

// Clamping t to 0..1 measures to an end when the foot of the perpendicular falls outside the
// segment: from (25, 3) to (0, 0)-(20, 0), t is 500/400, clamped to 1, giving hypot(5, 3). A
// zero-length segment counts as the point a.
double distance_to_segment(const xyz& p, const xyz& a, const xyz& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
  const double t = length > 0 ? std::fmax(0.0, std::fmin(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / length)) : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// A 40 square with a 20 by 20 cavity from (10, 10) to (30, 30), open to the right through a mouth
// only 2 wide, between y 19 and 21.
std::vector<xyz> c_shape(double z) {
  std::vector<xyz> c = {{0, 0}, {40, 0}, {40, 19}, {30, 19}, {30, 10}, {10, 10}, {10, 30},
                        {30, 30}, {30, 21}, {40, 21}, {40, 40}, {0, 40}, {0, 0}};
  for (xyz& v : c) v.z = z;
  return c;
}

// What the stand-in cutter pass saw: each offset's side and area; it answers a copy of the offset.
struct pass_record {
  int side;
  double area;
};
std::vector<pass_record> passes;
kez_profile* copying_pass(kez_profile& g, double, fm_grid*, tool&, const kez_rough_mthd_var&) {
  passes.push_back({g.side, area(g)});
  auto* made = new kez_profile(g);
  made->side = g.side;
  return made;
}

// The owned vector keeps the source profiles alive, and the profiles list only borrows them.
// Pieces put in extras belong to the test, so TearDown deletes those and merely destroys the other
// list.
class CutterOffset : public ::testing::Test {
 protected:
  engine_parameters_guard parameters;
  kez_rough_mthd_var record;
  MCX_Lin_List* profiles = nullptr;
  MCX_Lin_List* extras = nullptr;
  std::vector<std::unique_ptr<kez_profile>> owned;
  void SetUp() override {
    pkt_param_reset_defaults();
    kez_param_set_double(&kez_params().ftol, 0.01);
    profiles = new MCX_Lin_List();
    extras = new MCX_Lin_List();
    passes.clear();
  }
  void TearDown() override {
    while (extras->count) delete static_cast<kez_profile*>(lin_pop(extras));
    lin_destroy(extras);
    lin_destroy(profiles);
  }
  kez_profile* contour(const std::vector<xyz>& points) {
    owned.push_back(profile(points));
    lin_append(profiles, owned.back().get());
    return owned.back().get();
  }
  // Linked to its contour but not added to the profiles list, so the offset call reaches it only
  // through its parent. Ownership stays with the owned vector.
  kez_profile* island(kez_profile* of, const std::vector<xyz>& points) {
    owned.push_back(profile(points));
    of->add_child(owned.back().get());
    return owned.back().get();
  }
};

TEST_F(CutterOffset, FlatCutterOffsetsByRadiusAndAllowance) {
  std::unique_ptr<tool> cutter(make_flat_tool(10, 50, 30, 2, 0, 0, 1));
  ASSERT_NE(cutter, nullptr);
  // Radius 5 plus allowance 1 moves each side in by 6, so the 40 square becomes 40 - 12 = 28 wide,
  // starting at (6, 6).
  record.min_rough_all = 1.0;
  kez_profile* p = contour(square_points(0, 0, 40));
  offset_profiles_by_tool(profiles, nullptr, cutter.get(), &record, 0, extras);
  ASSERT_EQ(p->sub_profile_count(), 1);
  EXPECT_EQ(loop_difference(wire_points(*p->sub_profile_at(0)), square_points(6, 6, 28)), "");
  EXPECT_EQ(extras->count, 0);
}

TEST_F(CutterOffset, KeepOnlyCopiesTheContourAndStillOffsetsIslands) {
  std::unique_ptr<tool> cutter(make_flat_tool(4, 50, 30, 2, 0, 0, 1));
  kez_profile* p = contour(square_points(0, 0, 100, 3.0));
  kez_profile* k = island(p, square_points(40, 40, 10, 3.0));
  offset_profiles_by_tool(profiles, nullptr, cutter.get(), &record, 1, extras);
  ASSERT_EQ(p->sub_profile_count(), 1);
  EXPECT_EQ(loop_difference(wire_points(*p->sub_profile_at(0)), square_points(0, 0, 100, 3.0)), "");
  ASSERT_EQ(k->sub_profile_count(), 1);
  kez_profile* v = k->sub_profile_at(0);
  // The 10 square grows by four 10 by 2 strips and four quarter circles of radius 2, about 192.6;
  // the slack covers arcs made of chords.
  EXPECT_NEAR(area(*v), 100 + 4 * 10 * 2 + std::numbers::pi * 4, 0.5);
  EXPECT_NEAR(v->head->z, 3.0, 1e-12);
}

// An island whose outward offset closes its mouth: the hole becomes an extra piece, and the
// island standing in that hole becomes the extra piece's child.
TEST_F(CutterOffset, SplitIslandOffsetGivesExtraPiecesWithTheirIslands) {
  // Radius 2 from both sides overfills the mouth of width 2, while the cavity still keeps a hole
  // about 16 wide, enough to hold the 4 wide inner island.
  std::unique_ptr<tool> cutter(make_flat_tool(4, 50, 30, 2, 0, 0, 1));
  kez_profile* p = contour(square_points(-50, -50, 200, 2.0));
  kez_profile* c = island(p, c_shape(2.0));
  kez_profile* inner = island(p, square_points(18, 18, 4, 2.0));
  offset_profiles_by_tool(profiles, nullptr, cutter.get(), &record, 0, extras);
  ASSERT_EQ(c->sub_profile_count(), 1);
  ASSERT_EQ(extras->count, 1);
  auto* hole = static_cast<kez_profile*>(lin_item_at(extras, 0));
  // The larger loop stays with the island as its offset; the enclosed one becomes the extra piece.
  EXPECT_GT(area(*c->sub_profile_at(0)), area(*hole));
  EXPECT_EQ(hole->extra, 1);
  EXPECT_EQ(hole->container, p);
  EXPECT_NEAR(hole->head->z, 2.0, 1e-12);
  ASSERT_EQ(hole->sub_profile_count(), 1);  // a copy of itself
  EXPECT_NEAR(area(*hole->sub_profile_at(0)), area(*hole), 1e-9);
  ASSERT_EQ(hole->child_count, 1);
  auto* adopted = static_cast<kez_profile*>(lin_item_at(hole->children, 0));
  // The child is a new profile, not the island itself, which is marked processed instead. The test
  // deletes the copy before TearDown deletes the hole.
  EXPECT_NE(adopted, inner);
  EXPECT_NEAR(area(*adopted), area(*inner), 1e-9);
  EXPECT_EQ(inner->processed, 1);
  EXPECT_EQ(c->processed, 0);
  while (hole->children->count) delete static_cast<kez_profile*>(lin_pop(hole->children));
}

TEST_F(CutterOffset, OtherCuttersOffsetALittleFurtherAndPassTheCutter) {
  std::unique_ptr<tool> cutter(make_ball_tool(10, 50, 30, 2, 0.5, 0, 1));
  ASSERT_NE(cutter, nullptr);
  record.min_rough_all = 3.0;  // not used by the pass offset
  kez_profile* p = contour(square_points(0, 0, 100));
  kez_profile* k = island(p, square_points(40, 40, 10));
  offset_profiles_by_tool(profiles, nullptr, cutter.get(), &record, 0, extras, copying_pass);
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0].side, 1);
  // The pass offset is 1.01 times the radius, 5.05 a side, so the side is 89.9; adding the
  // allowance of 3 would give a much smaller square.
  EXPECT_NEAR(passes[0].area, std::pow(100 - 10.1, 2), 1e-6);
  EXPECT_EQ(passes[1].side, 0);
  EXPECT_GT(passes[1].area, 0.0);  // islands are oriented before their pass
  ASSERT_EQ(p->sub_profile_count(), 1);
  ASSERT_EQ(k->sub_profile_count(), 1);
  EXPECT_EQ(p->sub_profile_at(0)->side, 1);
  EXPECT_EQ(k->sub_profile_at(0)->side, 0);

  // The wire-drive pass needs a model: without a grid such cutters get no contours.
  kez_profile* q = contour(square_points(200, 0, 50));
  // The first contour is still listed and already has a result, so the check uses the fresh one,
  // whose count can only come from this call.
  offset_profiles_by_tool(profiles, nullptr, cutter.get(), &record, 0, extras);
  EXPECT_EQ(q->sub_profile_count(), 0);
}

TEST_F(CutterOffset, ProfileByCutterDistanceAndSide) {
  std::unique_ptr<tool> ball(make_ball_tool(10, 50, 30, 2, 0.5, 0, 1));
  std::unique_ptr<tool> flat(make_flat_tool(10, 50, 30, 2, 0, 0, 1));
  const double ball_d = 11 * 25.0 / 48.0;  // 5.729166...
  struct row {
    tool* cutter;
    int index;
    double expected_area;
  } rows[] = {
      {ball.get(), 3, std::pow(40 - 2 * ball_d, 2)},
      {flat.get(), 1, 30.0 * 30.0},
      {flat.get(), 4, 1600 + 4 * 40 * 5 + std::numbers::pi * 25},
  };
  // In these rows indexes 1 and 3 go inwards and 4 outwards. The outward flat adds four 40 by 5
  // strips and a full circle of radius 5 to 1600, about 2478.5.
  for (const row& r : rows) {
    SCOPED_TRACE(r.index);
    auto p = profile(square_points(0, 0, 40));
    MCX_Lin_List* out = new MCX_Lin_List();
    EXPECT_EQ(offset_profile_by_cutter(p.get(), r.cutter, r.index, out), 1);
    ASSERT_EQ(out->count, 1);
    EXPECT_NEAR(area(*static_cast<kez_profile*>(lin_item_at(out, 0))), r.expected_area, 1.0);
    while (out->count) delete static_cast<kez_profile*>(lin_pop(out));
    lin_destroy(out);
  }
}

// A flat's offset is its waterline pass: no point of it, along its chords too, may come nearer the
// profile than the radius, nor stand off it by more than the chord tolerance. Outlines with one
// corner turning by a table of angles, offset outwards and inwards; the chords of the corner's arc
// used to sag inside the radius, by 0.011 at a turn of 19.5 degrees.
TEST_F(CutterOffset, AFlatsOffsetKeepsItsRadiusOffTheProfile) {
  std::unique_ptr<tool> flat(make_flat_tool(6, 50, 30, 2, 0, 0, 1));
  const double radius = 3, tolerance = 0.01;
  for (const double turn : {5.0, 12.0, 18.9, 19.5, 25.0, 45.0, 70.0, 90.0, 120.0, 150.0}) {
    const double a = turn * std::numbers::pi / 180;
    // The corner at (20, 0) turns by the tested angle and the next one by 90 degrees less it.
    // Beyond 90 that second corner bends the other way, by 60 at a turn of 150, so the inward
    // offset has a corner to round as well.
    const std::vector<xyz> outline = {{0, 0}, {20, 0}, {20 + 5 * std::cos(a), 5 * std::sin(a)},
                                      {20 + 5 * std::cos(a), 16}, {0, 16}, {0, 0}};
    for (const int index : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "turn " << turn << (index == 1 ? " inwards" : " outwards"));
      auto p = profile(outline);
      MCX_Lin_List* out = new MCX_Lin_List();
      ASSERT_EQ(offset_profile_by_cutter(p.get(), flat.get(), index, out), 1);
      ASSERT_EQ(out->count, 1);
      double nearest = 1e9, farthest = 0;
      const kez_wire& offset = *static_cast<kez_profile*>(lin_item_at(out, 0));
      for (const kez_coords* n = offset.head; n && n->next; n = n->next)
        for (int k = 0; k < 8; ++k) {
          // Samples run from 0 to 7/8 of a chord, as its end is the start of the next. They
          // include the middle, where a chord of an arc dips deepest.
          const double t = k / 8.0;
          const xyz q{n->x + t * (n->next->x - n->x), n->y + t * (n->next->y - n->y)};
          double d = 1e9;
          for (std::size_t i = 0; i + 1 < outline.size(); ++i) d = std::fmin(d, distance_to_segment(q, outline[i], outline[i + 1]));
          nearest = std::fmin(nearest, d);
          farthest = std::fmax(farthest, d);
        }
      // No slack is given on this side: chords may stray outwards by the tolerance, up to 3.01,
      // but not inwards at all.
      EXPECT_GE(nearest, radius);
      EXPECT_LE(farthest, radius + tolerance);
      while (out->count) delete static_cast<kez_profile*>(lin_pop(out));
      lin_destroy(out);
    }
  }
}

}  // namespace
