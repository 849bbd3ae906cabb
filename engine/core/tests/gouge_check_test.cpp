// The gouge check on hand-made paths over a cube [0, 10]^3, whose cut depths follow from the
// shapes' own formulas: it must see a dip of 0.02 mm into the cube and pass a path 0.005 mm above
// it, for each of the four shapes, on the top and beside the wall where the shape rests on the
// top edge with its side.
#include "engine/core/tests/support/gouge_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "engine/core/toolpath.hpp"

namespace {

const std::vector<test_triangle> cube = box_triangles({0, 0, 0}, {10, 10, 10});

// Diameter 6 each; the bull-nose has a corner of 1 (flat radius 2), the taper a frustum of 4 and
// a tip radius of 1 (tan of its half-angle 0.5).
const gouge_cutter ball6 = gouge_cutter::ball(6);
const gouge_cutter flat6 = gouge_cutter::flat(6);
const gouge_cutter bull6 = gouge_cutter::bull_nose(6, 1);
const gouge_cutter taper6 = gouge_cutter::taper(6, 4, std::atan(0.5) * 180 / std::numbers::pi);

struct resting_case {
  const char* name;
  gouge_cutter cutter;
  fm_position rest;   // the tip of the cutter resting on the cube
  fm_position into;   // unit direction in which the shape moves into the cube from there
};

// Beside the wall x = 0, the axis 2.5 from it: each shape rests on the top edge (x = 0, z = 10).
const double rho = 2.5;
const resting_case resting_cases[] = {
    {"ball on the top", ball6, {5, 5, 10}, {0, 0, -1}},
    {"flat on the top", flat6, {5, 5, 10}, {0, 0, -1}},
    {"bull-nose on the top", bull6, {5, 5, 10}, {0, 0, -1}},
    {"taper on the top", taper6, {5, 5, 10}, {0, 0, -1}},
    // The ball's depth is measured along its normal to the edge, from its centre.
    {"ball at the edge", ball6, {-rho, 5, 10 + std::sqrt(9 - rho * rho) - 3},
     {rho / 3, 0, -std::sqrt(9 - rho * rho) / 3}},
    {"flat at the edge", flat6, {-rho, 5, 10}, {0, 0, -1}},
    {"bull-nose at the edge", bull6, {-rho, 5, 10 - (1 - std::sqrt(1 - (rho - 2) * (rho - 2)))}, {0, 0, -1}},
    {"taper at the edge", taper6, {-rho, 5, 10 - (rho - 1) * 4 / 2}, {0, 0, -1}},
};

fm_position moved(const fm_position& p, const fm_position& direction, double by) {
  return {p.x + by * direction.x, p.y + by * direction.y, p.z + by * direction.z};
}

// Along y, where the resting height stays the same: up from the dip on both sides.
std::vector<fm_position> dip_path(const fm_position& dip) {
  return {{dip.x, dip.y - 1, dip.z + 1}, dip, {dip.x, dip.y + 1, dip.z + 1}};
}

TEST(GougeCheck, SeesADipOfTwoHundredthsAndPassesAPathJustAbove) {
  const gouge_mesh mesh(cube);
  for (const resting_case& c : resting_cases) {
    const fm_position dip = moved(c.rest, c.into, 0.02);
    const gouge_report deep = check_gouges(mesh, c.cutter, dip_path(dip));
    EXPECT_NEAR(deep.deepest, 0.02, 1e-7) << c.name << ": " << deep.describe();
    EXPECT_EQ(deep.moves, 2) << c.name;
    EXPECT_EQ(deep.moves_over, 2) << c.name << ": " << deep.describe();
    EXPECT_NEAR(deep.worst.deepest_at.z, dip.z, 1e-12) << c.name;
    EXPECT_FALSE(deep.clean()) << c.name;

    const gouge_report above = check_gouges(mesh, c.cutter, dip_path(moved(c.rest, c.into, -0.005)));
    EXPECT_NEAR(above.deepest, -0.005, 1e-7) << c.name << ": " << above.describe();
    EXPECT_TRUE(above.clean()) << c.name << ": " << above.describe();
  }
}

// The same dips against the shape grown by an allowance of 0.5: on every side the grown shape
// rests 0.5 higher on the top; sideways it rests where the cutter does, and beside the wall its
// wider disc reaches the edge that the cutter itself misses.
TEST(GougeCheck, SeesADipIntoTheAllowanceAndPassesAPathJustOutsideIt) {
  const gouge_mesh mesh(cube);
  const struct {
    const char* name;
    gouge_cutter cutter;
    allowance_growth growth;
    fm_position rest;  // the tip at which the grown shape rests on the cube
  } cases[] = {
      {"ball, every side", ball6, allowance_growth::every_side, {5, 5, 10.5}},
      {"flat, every side", flat6, allowance_growth::every_side, {5, 5, 10.5}},
      {"bull-nose, every side", bull6, allowance_growth::every_side, {5, 5, 10.5}},
      {"ball, sideways", ball6, allowance_growth::sideways, {5, 5, 10}},
      {"flat, sideways", flat6, allowance_growth::sideways, {5, 5, 10}},
      {"bull-nose, sideways", bull6, allowance_growth::sideways, {5, 5, 10}},
      {"flat, sideways, 3.2 beside the wall", flat6, allowance_growth::sideways, {-3.2, 5, 10}},
  };
  for (const auto& c : cases) {
    gouge_options options;
    options.allowance = 0.5;
    options.growth = c.growth;
    const gouge_report deep = check_gouges(mesh, c.cutter, dip_path(moved(c.rest, {0, 0, -1}, 0.02)), options);
    EXPECT_NEAR(deep.deepest, 0.02, 1e-7) << c.name << ": " << deep.describe();
    EXPECT_EQ(deep.moves_over, 2) << c.name;
    const gouge_report above = check_gouges(mesh, c.cutter, dip_path(moved(c.rest, {0, 0, -1}, -0.005)), options);
    EXPECT_NEAR(above.deepest, -0.005, 1e-7) << c.name << ": " << above.describe();
    EXPECT_TRUE(above.clean()) << c.name;
  }
  // Without the allowance the flat 3.2 beside the wall does not reach the cube at all.
  EXPECT_TRUE(check_gouges(mesh, flat6, dip_path({-3.2, 5, 9.98})).clean());
}

TEST(GougeCheck, FindsACutBetweenTwoClearEnds) {
  const gouge_mesh mesh(cube);
  // Both ends lie 4 beside the cube, out of the radius' reach; the move between them runs 5
  // under the top: every shape reaches 5 into the cube (the buried ball's centre lies 2 under
  // the top, its tip 3 lower).
  const std::vector<fm_position> through = {{-4, 5, 5}, {14, 5, 5}};
  const struct {
    const char* name;
    gouge_cutter cutter;
    double depth;
  } cases[] = {{"flat", flat6, 5}, {"bull-nose", bull6, 5}, {"taper", taper6, 5}, {"ball", ball6, 5}};
  for (const auto& c : cases) {
    const gouge_report r = check_gouges(mesh, c.cutter, through);
    EXPECT_NEAR(r.deepest, c.depth, 1e-9) << c.name << ": " << r.describe();
    EXPECT_EQ(r.moves_over, 1) << c.name;
    EXPECT_EQ(r.worst.index, 0) << c.name;
    EXPECT_EQ(gouge_depth_at(mesh, c.cutter, through[0]), -std::numeric_limits<double>::infinity()) << c.name;
  }
}

// Locations whose contact point (the second point) lies on the cube while the cutter position
// (the base point) dips into it: the check reads the cutter positions, also across segments.
TEST(GougeCheck, ReadsTheBasePointsOfAnEngineToolpathAcrossSegments) {
  const gouge_mesh mesh(cube);
  auto* path = new fm_toolpath();
  auto* first = new toolpath_seg();
  first->append(new cutter_location({2, 5, 10}, {2, 5, 10}));
  first->append(new cutter_location({4, 5, 9.5}, {4, 5, 10}));
  auto* second = new toolpath_seg();
  second->append(new cutter_location({8, 5, 10}, {8, 5, 10}));
  second->append(new cutter_location({8, 8, 10}, {8, 8, 10}));
  path->add_segment(first);
  path->add_segment(second);
  const gouge_report r = check_gouges(mesh, flat6, *path);
  EXPECT_EQ(r.moves, 3);
  EXPECT_NEAR(r.deepest, 0.5, 1e-12) << r.describe();
  EXPECT_EQ(r.moves_over, 2) << r.describe();  // into the dip and from it to the next segment
  EXPECT_EQ(r.worst.index, 0);
  EXPECT_EQ(r.worst.segment, 0);
  EXPECT_EQ(r.worst.point, 1);

  path->free_segments();
  delete path;

  // A cut only on the move from one segment to the next is found there.
  auto* across = new fm_toolpath();
  auto* down = new toolpath_seg();
  down->append(new cutter_location({-4, 5, 12}, {-4, 5, 12}));
  down->append(new cutter_location({-4, 5, 5}, {-4, 5, 5}));
  auto* up = new toolpath_seg();
  up->append(new cutter_location({14, 5, 5}, {14, 5, 5}));
  up->append(new cutter_location({14, 5, 12}, {14, 5, 12}));
  across->add_segment(down);
  across->add_segment(up);
  const gouge_report between = check_gouges(mesh, flat6, *across);
  EXPECT_NEAR(between.deepest, 5, 1e-12) << between.describe();
  EXPECT_EQ(between.moves_over, 1);
  EXPECT_EQ(between.worst.index, 1);
  EXPECT_EQ(between.worst.segment, 1);
  EXPECT_EQ(between.worst.point, 0);
  across->free_segments();
  delete across;
}

TEST(GougeCheck, AllowanceGrowsTheShapeSidewaysOrOnEverySide) {
  const gouge_mesh mesh(cube);
  const gouge_cutter bull_big = gouge_cutter::bull_nose(6, 1);
  const struct {
    const char* name;
    gouge_cutter cutter;
    allowance_growth growth;
    fm_position tip;
    double depth;
  } cases[] = {
      // On the top, 0.3 above it, allowance 0.5: grown on every side the tip sinks by 0.5.
      {"ball, every side, top", ball6, allowance_growth::every_side, {5, 5, 10.3}, 0.2},
      {"ball, sideways, top", ball6, allowance_growth::sideways, {5, 5, 10.3}, -0.3},
      {"flat, every side, top", flat6, allowance_growth::every_side, {5, 5, 10.3}, 0.2},
      {"flat, sideways, top", flat6, allowance_growth::sideways, {5, 5, 10.3}, -0.3},
      {"bull-nose, every side, top", bull_big, allowance_growth::every_side, {5, 5, 10.3}, 0.2},
      {"taper, sideways, top", taper6, allowance_growth::sideways, {5, 5, 9.7}, 0.3},
      // Beside the wall: the sideways disc of radius 3.5 reaches the edge 3.3 away at its tip's
      // height; on every side it is a bull-nose of corner 0.5, 0.1 up at 3.3 and 0.5 lower.
      {"flat, sideways, wall", flat6, allowance_growth::sideways, {-3.3, 5, 9.9}, 0.1},
      {"flat, every side, wall", flat6, allowance_growth::every_side, {-3.3, 5, 9.9}, 0.5},
      // The bull-nose grown on every side: corner 1.5 over flat radius 2, at 3.2 from the edge
      // 1.5 - sqrt(1.5^2 - 1.2^2) = 0.6 up; sideways: corner 1 over 2.5, 1 - sqrt(1 - 0.7^2) up.
      {"bull-nose, every side, wall", bull_big, allowance_growth::every_side, {-3.2, 5, 10}, -0.1},
      {"bull-nose, sideways, wall", bull_big, allowance_growth::sideways, {-3.2, 5, 10},
       -(1 - std::sqrt(1 - 0.49))},
      // The sideways taper: tip radius 1.5, top 3.5, 2.5 from the edge the side is 2 up.
      {"taper, sideways, wall", taper6, allowance_growth::sideways, {-2.5, 5, 7.9}, 0.1},
  };
  for (const auto& c : cases) {
    gouge_options options;
    options.allowance = 0.5;
    options.growth = c.growth;
    EXPECT_NEAR(gouge_depth_at(mesh, c.cutter, c.tip, options), c.depth, 1e-7) << c.name;
    const gouge_report r = check_gouges(mesh, c.cutter, {c.tip}, options);
    EXPECT_EQ(r.moves, 1) << c.name;
    EXPECT_NEAR(r.deepest, c.depth, 1e-7) << c.name;
  }
}

TEST(GougeCheck, SamplesAtMostATenthOfTheRadiusApart) {
  const gouge_mesh mesh(cube);
  const std::vector<fm_position> move = {{0, 5, 20}, {10, 5, 20}};
  gouge_options coarse;
  coarse.sample_spacing = 1.0;
  // A tenth of the radius 3: 34 samples, ends included.
  EXPECT_EQ(check_gouges(mesh, ball6, move, coarse).samples, 35);
  EXPECT_EQ(check_gouges(mesh, ball6, move).samples, 501);  // every 0.02
  EXPECT_EQ(check_gouges(mesh, gouge_cutter::flat(0.2), move).samples, 1001);  // radius 0.1
}

TEST(GougeCheck, RefusesShapesItCannotCheck) {
  const gouge_mesh mesh(cube);
  const std::vector<fm_position> point = {{5, 5, 11}};
  gouge_options negative;
  negative.allowance = -0.1;
  gouge_options grown_taper;
  grown_taper.allowance = 0.2;
  gouge_options bad_tolerance;
  bad_tolerance.tolerance = -1;
  EXPECT_THROW(check_gouges(mesh, ball6, point, negative), std::invalid_argument);
  EXPECT_THROW(check_gouges(mesh, taper6, point, grown_taper), std::invalid_argument);
  EXPECT_THROW(check_gouges(mesh, gouge_cutter::ball(0), point), std::invalid_argument);
  EXPECT_THROW(check_gouges(mesh, gouge_cutter::bull_nose(6, 4), point), std::invalid_argument);
  EXPECT_THROW(check_gouges(mesh, ball6, point, bad_tolerance), std::invalid_argument);
  grown_taper.growth = allowance_growth::sideways;
  EXPECT_NO_THROW(check_gouges(mesh, taper6, point, grown_taper));
  const gouge_report empty = check_gouges(mesh, ball6, std::vector<fm_position>{});
  EXPECT_EQ(empty.moves, 0);
  EXPECT_TRUE(empty.clean());
}

// The exact drop of each shape on the cube's edge, the reference of the engine's drops.
TEST(GougeCheck, ExactDropRestsEachShapeOnTheEdge) {
  const gouge_mesh mesh(cube);
  for (const resting_case& c : resting_cases)
    EXPECT_NEAR(exact_tip_drop(mesh, c.cutter, c.rest.x, c.rest.y), c.rest.z, 1e-9) << c.name;
  EXPECT_EQ(exact_tip_drop(mesh, flat6, -3.5, 5), -std::numeric_limits<double>::infinity());
}


// The exact drop on sloped facets against a numeric maximum over the shape's footprint: the
// pyramid's height written out by hand, less the shape's underside. Both are concave over the
// disc (a pyramid is the least of its planes, the underside rises convexly from the axis), so a
// golden-section search across x of the best over y finds the maximum. Two pyramids: one gentler
// than the taper's side, one steeper. Outside its base the pyramid's planes run on downwards; with
// the axis over the base no maximum lies there.
double pyramid_height(double x, double y, double half, double height) {
  return height * (1 - std::max(std::fabs(x), std::fabs(y)) / half);
}

template <class F>
double golden_max(F f, double lo, double hi) {
  const double g = 0.6180339887498949;
  double a = lo, b = hi, c = b - g * (b - a), d = a + g * (b - a), fc = f(c), fd = f(d);
  for (int k = 0; k < 90; ++k) {
    if (fc < fd) a = c, c = d, fc = fd, d = a + g * (b - a), fd = f(d);
    else b = d, d = c, fd = fc, c = b - g * (b - a), fc = f(c);
  }
  return std::max({fc, fd, f(lo), f(hi)});
}

double numeric_drop(double x, double y, double half, double height, double radius,
                    const std::function<double(double)>& underside) {
  auto across = [&](double u) {
    const double w = std::sqrt(std::max(0.0, radius * radius - (u - x) * (u - x)));
    return golden_max([&](double v) {
      return pyramid_height(u, v, half, height) - underside(std::min(radius, std::hypot(u - x, v - y)));
    }, y - w, y + w);
  };
  return golden_max(across, x - radius, x + radius);
}

TEST(GougeCheck, ExactDropOnSlopesAgreesWithANumericMaximum) {
  const struct {
    const char* name;
    gouge_cutter cutter;
    std::function<double(double)> underside;
  } shapes[] = {
      {"ball", ball6, [](double r) { return 3 - std::sqrt(9 - r * r); }},
      {"flat", flat6, [](double) { return 0.0; }},
      {"bull-nose", bull6, [](double r) { return r <= 2 ? 0.0 : 1 - std::sqrt(std::max(0.0, 1 - (r - 2) * (r - 2))); }},
      {"taper", taper6, [](double r) { return r <= 1 ? 0.0 : (r - 1) * 2; }},
  };
  for (const double height : {8.0, 30.0}) {  // slopes 0.8 and 3 against the taper's side of 2
    const gouge_mesh mesh(pyramid_triangles(0, 0, 10, 0, height));
    for (const auto& s : shapes) {
      for (const auto& [x, y] : {std::pair{-5.0, 1.0}, {2.5, -6.0}, {7.0, 7.5}, {0.3, 0.2}, {-8.5, -3.0}}) {
        const double exact = exact_tip_drop(mesh, s.cutter, x, y);
        const double numeric = numeric_drop(x, y, 10, height, s.cutter.radius, s.underside);
        EXPECT_NEAR(exact, numeric, 1e-7) << s.name << " at " << x << ", " << y << ", height " << height;
      }
    }
  }
}

}  // namespace

namespace {

// A written path on a steep slope: a point on the flat's drop surface moved by half the
// resolution into the slope by its rounding reads deep at the rounded point; with the resolution
// given it counts as what it stands for, while a real cut stays seen.
TEST(GougeCheck, AResolutionJudgesWrittenPointsByWhatTheyStandFor) {
  // A ramp rising 20 per unit of x: z = 20 (x - 10) from x = 10 to 11, the flat's rim 3 ahead.
  const std::vector<test_triangle> ramp = {{{10, 0, 0}, {11, 0, 20}, {11, 10, 20}}, {{10, 0, 0}, {11, 10, 20}, {10, 10, 0}}};
  const gouge_mesh mesh(ramp);
  const double x = 7.5, rest = 20 * (x + 3 - 10);  // the rim at 10.5 on the ramp
  ASSERT_NEAR(exact_tip_drop(mesh, flat6, x, 5), rest, 1e-9);
  gouge_options exact, written;
  exact.tolerance = written.tolerance = 0.005;
  written.resolution = 0.001;
  const std::vector<fm_position> rounded = {{x + 0.0005, 5, rest}};
  EXPECT_NEAR(check_gouges(mesh, flat6, rounded, exact).deepest, 0.01, 1e-9);
  EXPECT_TRUE(check_gouges(mesh, flat6, rounded, written).clean());
  const std::vector<fm_position> cut = {{x, 5, rest - 0.02}};
  EXPECT_FALSE(check_gouges(mesh, flat6, cut, written).clean());
}

}  // namespace

namespace {

// Side contact: the flat, bull-nose and taper pass along the cube's wall x = 0 at half its
// height with their outer radius 3 reaching `into` the wall, as a waterline pass does. The drop
// reads every such pass as 5 deep (the wall's top above the tip); with side contact a pass that
// a push of at most the tolerance clears reads as that push, and one reaching deeper keeps the
// drop's reading.
TEST(GougeCheck, SideContactReadsAReachIntoAWallByThePushThatClearsIt) {
  const gouge_mesh mesh(cube);
  gouge_options side;
  side.side_contact = true;
  const struct {
    const char* name;
    gouge_cutter cutter;
  } shapes[] = {{"flat", flat6}, {"bull-nose", bull6}, {"taper", taper6}};
  const struct {
    double into;
    bool clean;
    double least, most;  // the depth read with side contact; none: the drop's reading
  } reaches[] = {
      {0.0, true, 0.0, 0.01 / 8},    // tangent: the smallest push clears it
      {0.004, true, 0.004, 0.0042},  // within the tolerance: the push, narrowed down
      {0.02, false, -1, -1},         // deeper than the tolerance: the drop's reading stays
  };
  for (const auto& s : shapes)
    for (const auto& r : reaches) {
      const double x = -3 + r.into;
      const std::vector<fm_position> pass = {{x, 2, 5}, {x, 8, 5}};
      const gouge_report plain = check_gouges(mesh, s.cutter, pass);
      // The drop rests the shape on the wall's top (the taper with its cone, 4 high).
      EXPECT_GT(plain.deepest, 0.9) << s.name << " " << r.into << ": " << plain.describe();
      const gouge_report with_side = check_gouges(mesh, s.cutter, pass, side);
      EXPECT_EQ(with_side.clean(), r.clean) << s.name << " " << r.into << ": " << with_side.describe();
      if (r.least < 0) {
        EXPECT_DOUBLE_EQ(with_side.deepest, plain.deepest) << s.name << " " << r.into;
        continue;
      }
      EXPECT_GE(with_side.deepest, r.least) << s.name << " " << r.into << ": " << with_side.describe();
      EXPECT_LE(with_side.deepest, r.most) << s.name << " " << r.into << ": " << with_side.describe();
    }
  // A shape buried in the material has no sideways way out: the drop's reading stays.
  const std::vector<fm_position> through = {{-4, 5, 5}, {14, 5, 5}};
  for (const auto& s : shapes) EXPECT_NEAR(check_gouges(mesh, s.cutter, through, side).deepest, 5.0, 1e-9) << s.name;
  // The ball is measured along its normal either way.
  const std::vector<fm_position> ball_pass = {{-3.004, 2, 5}, {-3.004, 8, 5}};
  EXPECT_DOUBLE_EQ(check_gouges(mesh, ball6, ball_pass, side).deepest, check_gouges(mesh, ball6, ball_pass).deepest);
}

}  // namespace

namespace {

// The cube's wall x = 0 on one side and, on the other, a slope rising away from it by 0.1 per mm,
// under the flat's far rim: a push away from the wall goes deeper into the slope, a lift alone
// never clears the wall (10 high), so only a push away with a lift frees the flat. With the flat
// `into` the wall and `under` the slope at its rim, the least such push is (into, 0.1 into +
// under): the true depth, which a reading may exceed by the directions' spacing but never undercut.
TEST(GougeCheck, SideContactFreesAShapeSqueezedBetweenAWallAndASlopeByAPushWithALift) {
  const double slope = 0.1, into = 0.004;
  gouge_options side;
  side.side_contact = true;
  const struct {
    double under;
    bool clean;
  } cases[] = {{0.003, true}, {0.012, false}};
  for (const auto& c : cases) {
    const double x = -3 + into, rim = x - 3, foot = rim + c.under / slope;
    std::vector<test_triangle> mesh_triangles = cube;
    const fm_position low0{foot, 0, 5}, low1{foot, 10, 5};
    const fm_position high0{-12, 0, 5 + slope * (foot + 12)}, high1{-12, 10, 5 + slope * (foot + 12)};
    mesh_triangles.push_back({low0, low1, high1});
    mesh_triangles.push_back({low0, high1, high0});
    const gouge_mesh mesh(mesh_triangles);
    const std::vector<fm_position> pass = {{x, 2, 5}, {x, 8, 5}};
    const gouge_report report = check_gouges(mesh, flat6, pass, side);
    const double truth = std::hypot(into, slope * into + c.under);
    EXPECT_EQ(report.clean(), c.clean) << c.under << ": " << report.describe();
    EXPECT_GE(report.deepest, truth) << c.under << ": " << report.describe();
    if (c.clean) {
      EXPECT_LE(report.deepest, truth * 1.1) << c.under << ": " << report.describe();
    }
  }
}

}  // namespace
