/*
 * Runs the whole zigzag on complete pockets and judges the path by geometry alone. Each case feeds
 * a boundary and its islands to the front end, calls pkt_zigzag_pocket and walks the result list:
 * elements must join up, cuts must keep the tool radius from the walls, and passes must lie on
 * rows a whole number of steps apart. Distances and containment are worked out from the input
 * polygons, so the checks do not lean on the offset chains. The fixture frees everything after
 * each case and requires that no record was freed twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "pocket/pkt_params.hpp"
#include "pocket/zz_scan.hpp"
#include "pocket/zz_segments.hpp"
#include "support/front_end_fixtures.hpp"

namespace {

using namespace pocket_test;

std::vector<xy> rect(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// An L with arms 10 wide and its inner corner at (10, 10). A line such as x + y = 25 cuts both
// arms, which is why the case at 135 degrees expects two passes in a row.
const std::vector<xy> ell = {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}};

bool inside_polygon(const mw_vector& p, const std::vector<xy>& poly) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const xy a = poly[i], b = poly[j];
    // The two strict comparisons count a corner for one of its edges and skip level edges, so the
    // division cannot be by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

double edge_distance(const mw_vector& p, const std::vector<xy>& poly) {
  double best = 1e300;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    // The remainder joins the last corner to the first, closing the polygon.
    const xy a = poly[i], b = poly[(i + 1) % poly.size()];
    PktLine l({a.x, a.y, 0}, {b.x, b.y, 0});
    best = std::min(best, distance_to_curve(l, p));
  }
  return best;
}

struct pocket_case {
  const char* name;
  std::vector<xy> boundary;
  std::vector<std::vector<xy>> islands;
  double radius, step, angle_degrees;
  int mode;
  int min_passes_per_row_max;  // the most passes one row must have (2 for the L)
};

// GoogleTest finds this by its name and prints the case name instead of raw bytes.
void PrintTo(const pocket_case& c, std::ostream* os) { *os << c.name; }

class ZigzagPocket : public testing::TestWithParam<pocket_case> {
 protected:
  void SetUp() override {
    pkt_param_reset_defaults();
    pkt_pool_set_tracking(true);
  }
  void TearDown() override {
    pkt_free_all(0);
    // Checked after the release, since a record held by two lists would show up there.
    EXPECT_EQ(pkt_pool_double_frees(), 0);
    pkt_pool_set_tracking(false);
    zz_set_clock(nullptr);
  }
};

TEST_P(ZigzagPocket, PassesStayInsideRowsAreOneStepApartAndLinksJoinThem) {
  const pocket_case& c = GetParam();
  const double angle = c.angle_degrees * pkt_pi * (1.0 / 180);
  // The start corner depends on the direction: 45 degrees uses corner 2 and 120 degrees corner 1.
  const int corner =
      (c.angle_degrees >= 90 && c.angle_degrees <= 180) || c.angle_degrees >= 270 ? 1 : 2;
  pkt_new_chain_list(1);
  feed_pocket(c.boundary, c.islands);
  pkt_free_zigzag_lists();
  pkt_zigzag_pocket(0.0, 0.0, c.radius, 1, c.step, angle, corner, c.mode);
  EXPECT_EQ(pkt_param_get_int("new_assembly_method"), 1);
  MFR_Lin_List& results = pkt_chain_list->results;
  ASSERT_GT(results.count, 0);

  // The scan direction and its normal, for the passes.
  const double ux = std::cos(angle), uy = std::sin(angle);
  std::vector<double> rows;
  int passes = 0;
  for (int i = 0; i < results.count; ++i) {
    PktSegment* e = lin_at<PktSegment>(results, i);
    // An approach in alternating mode ends at the start hit of a pass that is then cut from
    // its end hit; only there may the path jump (the jump is no cut).
    if (i > 0 && lin_at<PktSegment>(results, i - 1)->link_kind != 2) {
      const mw_vector prev = lin_at<PktSegment>(results, i - 1)->end();
      EXPECT_NEAR(std::hypot(prev.x - e->start().x, prev.y - e->start().y), 0, 1e-6)
          << "element " << i << " does not start where the last one ended";
    }
    if (e->link_kind != 0) continue;
    // Every cutting element lies in the pocket at the tool radius from its walls.
    for (double t : {0.0, 0.5, 1.0}) {
      const mw_vector p = e->curve->point_at(t);
      EXPECT_TRUE(inside_polygon(p, c.boundary) || edge_distance(p, c.boundary) < 1e-6) << i;
      EXPECT_GT(edge_distance(p, c.boundary), c.radius - 1e-6) << i;
      for (const auto& island : c.islands) {
        EXPECT_FALSE(inside_polygon(p, island) && edge_distance(p, island) > 1e-6) << i;
        EXPECT_GT(edge_distance(p, island), c.radius - 1e-6) << i;
      }
    }
    const mw_vector s = e->start(), f = e->end();
    const double along = (f.x - s.x) * ux + (f.y - s.y) * uy;
    // Splits the element into parts along and across the scan direction; a cutting line with no
    // part across counts as a pass.
    const double across = -(f.x - s.x) * uy + (f.y - s.y) * ux;
    if (e->curve->kind() == 0 && std::fabs(across) < 1e-9 && std::fabs(along) > 1e-6) {
      ++passes;
      // The signed distance of the pass from the origin along the normal, which at 0 degrees is
      // simply its y.
      rows.push_back(-s.x * uy + s.y * ux);
    }
  }
  ASSERT_GT(passes, 0);
  std::sort(rows.begin(), rows.end());
  std::vector<double> distinct;
  for (double r : rows)
    if (distinct.empty() || r - distinct.back() > 1e-6) distinct.push_back(r);
  for (std::size_t k = 1; k < distinct.size(); ++k) {
    const double gap = distinct[k] - distinct[k - 1];
    // Rows without a pass may be skipped, so a gap can be several steps: at a step of 0.7 a gap of
    // 1.4 counts as 2.
    EXPECT_NEAR(gap / c.step, std::round(gap / c.step), 1e-6) << "rows " << k - 1 << ", " << k;
  }
  // Rows one step apart are the rule: nearly every gap is a single step.
  int single = 0;
  for (std::size_t k = 1; k < distinct.size(); ++k)
    single += std::fabs(distinct[k] - distinct[k - 1] - c.step) < 1e-6;
  // There is one gap fewer than rows, so this allows a single gap that is not one step.
  EXPECT_GE(single, static_cast<int>(distinct.size()) - 2);
  int most = 0;
  for (double r : distinct)
    most = std::max(most, static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](double q) {
                      return std::fabs(q - r) < 1e-6;
                    })));
  EXPECT_GE(most, c.min_passes_per_row_max);
}

// The merging islands are 2.6 apart in y (14 to 16.6), less than the tool diameter of 6.12, so
// their offsets run into one another.
const pocket_case cases[] = {
    {"rectangle at 0 alternating", rect(0, 0, 20, 10), {}, 1, 0.7, 0, 3, 1},
    {"rectangle at 0 one way", rect(0, 0, 20, 10), {}, 1, 0.7, 0, 2, 1},
    {"rectangle at 45 alternating", rect(0, 0, 20, 10), {}, 1, 0.7, 45, 3, 1},
    {"rectangle at 90 alternating", rect(0, 0, 20, 10), {}, 1, 0.7, 90, 3, 1},
    {"rectangle at 90 one way", rect(0, 0, 20, 10), {}, 1, 0.7, 90, 2, 1},
    {"island at 0 alternating", rect(0, 0, 30, 30), {rect(10, 10, 20, 20)}, 1, 0.9, 0, 3, 2},
    {"island at 45 one way", rect(0, 0, 30, 30), {rect(10, 10, 20, 20)}, 1, 0.9, 45, 2, 2},
    {"island at 90 alternating", rect(0, 0, 30, 30), {rect(10, 10, 20, 20)}, 1, 0.9, 90, 3, 2},
    {"merging islands at 0 alternating", rect(0, 0, 50, 40),
     {rect(16.7, 9, 26.4, 14), rect(26.3, 16.6, 39, 29.2)}, 3.06, 0.7, 0, 3, 2},
    {"merging islands at 30 alternating", rect(0, 0, 50, 40),
     {rect(16.7, 9, 26.4, 14), rect(26.3, 16.6, 39, 29.2)}, 3.06, 0.7, 30, 3, 2},
    {"merging islands at 120 one way", rect(0, 0, 50, 40),
     {rect(16.7, 9, 26.4, 14), rect(26.3, 16.6, 39, 29.2)}, 3.06, 0.7, 120, 2, 2},
    {"L at 0 alternating", ell, {}, 1, 0.8, 0, 3, 1},
    {"L at 135 alternating", ell, {}, 1, 0.8, 135, 3, 2},
    {"L at 90 one way", ell, {}, 1, 0.8, 90, 2, 1},
};

// GoogleTest allows just letters, digits and underscores in these names, and they must stay
// distinct once the other characters are replaced.
INSTANTIATE_TEST_SUITE_P(Pockets, ZigzagPocket, testing::ValuesIn(cases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
