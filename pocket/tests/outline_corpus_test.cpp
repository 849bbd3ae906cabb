// The outline corpus through the front end, each result held against the truth of its input:
// offsets close into loops at the distance with the area the distance implies, and zig-zag
// passes stay in the offset region with no row left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pocket/pkt_params.hpp"
#include "pocket/zz_segments.hpp"
#include "support/front_end_fixtures.hpp"
#include "support/offset_checks.hpp"
#include "support/outline_corpus.hpp"
#include "support/outline_truth.hpp"

namespace {

using namespace pocket_test;

// How far a result may stray from the distance: ten point tolerances, since crossings within
// the tolerance of each other are one point and a piece may end at any of them.
constexpr double distance_tolerance = 1e-5;
// How far the area may stray from what the distance implies, relatively.
constexpr double area_tolerance = 1e-3;
// A stretch of a scan line shorter than this may be missed where a row grazes the region.
constexpr double grazing_length = 1e-3;

std::vector<std::string> corpus() {
  return outline_corpus_files(std::string(CARVEX_SOURCE_DIR) + "/pocket/tests/corpus");
}

std::vector<std::vector<xy>> outlines(const outline_case& c) {
  std::vector<std::vector<xy>> all = {c.boundary};
  all.insert(all.end(), c.islands.begin(), c.islands.end());
  return all;
}

// Length of the scan line through `origin` along `u` that lies in the region at least `r` from
// every input element.
double clear_length(const outline_case& c, const mw_vector& origin, const mw_vector& u, double r) {
  double length = 0.0;
  for (const auto& [a, b] : clear_stretches(c.boundary, c.islands, origin, u, r)) length += b - a;
  return length;
}

// Whether the stretch a..b of that scan line lies in one stretch clear of the input by the
// radius (a hair less, for rows that run at the distance from an input element).
bool within_clear_stretch(const outline_case& c, const mw_vector& origin, const mw_vector& u,
                          double a, double b) {
  if (a > b) std::swap(a, b);
  for (const auto& [lo, hi] : clear_stretches(c.boundary, c.islands, origin, u, c.radius - distance_tolerance))
    if (lo - distance_tolerance <= a && b <= hi + distance_tolerance) return true;
  return false;
}

// The checks of one case's results.
struct case_checks {
  const outline_case& c;

  void check_offset(double d, int method) const;
  void check_zigzag(double degrees) const;
};

void case_checks::check_offset(double d, int method) const {
  SCOPED_TRACE(testing::Message() << "distance " << d << (method ? ", new" : ", old")
                                  << " assembly method");
  pkt_param_set_int("new_assembly_method", method);
  pkt_new_chain_list(1);
  feed_pocket(c.boundary, c.islands);
  EXPECT_EQ(pkt_offset_chains(10.0, d, 0.0, c.side, d), pkt_outlines_closed);
  std::vector<std::vector<PktSegment*>> loops;
  int left_over = 0;
  if (method == 1) {
    loops = closed_loops(contour_pieces(), &left_over);
  } else {
    for (PktChain* loop : region_loops()) {
      std::vector<PktSegment*> pieces;
      for (int i = 0; i < loop->input.count; ++i) pieces.push_back(lin_at<PktSegment>(loop->input, i));
      // The loop walk joins ends within its own tolerance.
      const double saved = pkt_point_tol;
      pkt_point_tol = 1e-4;
      const auto closed = closed_loops(pieces, &left_over);
      pkt_point_tol = saved;
      loops.insert(loops.end(), closed.begin(), closed.end());
    }
  }
  EXPECT_EQ(left_over, 0) << "pieces that close no loop";

  const outline_distance distance(outlines(c));
  const distance_spread range = sampled_distances(loops, distance, d);
  EXPECT_LE(range.below, distance_tolerance) << "closest at " << range.worst;
  EXPECT_LE(range.above, distance_tolerance);
  EXPECT_LE(range.above_short_arcs, short_arc_excess(d) + distance_tolerance);

  const double expected = ideal_offset_area(c.ideal, c.side, d);
  EXPECT_NEAR(std::fabs(loops_area(loops)), expected, area_tolerance * expected);
  pkt_free_all(1);
}

void case_checks::check_zigzag(double degrees) const {
  SCOPED_TRACE(testing::Message() << "passes at " << degrees << " degrees");
  const double angle = degrees * pkt_pi * (1.0 / 180);
  const int corner = (degrees >= 90 && degrees <= 180) || degrees >= 270 ? 1 : 2;
  pkt_new_chain_list(1);
  feed_pocket(c.boundary, c.islands);
  pkt_free_zigzag_lists();
  EXPECT_EQ(pkt_zigzag_pocket(0.0, 0.0, c.radius, 1, c.step, angle, corner, 3), pkt_outlines_closed);

  const mw_vector u(std::cos(angle), std::sin(angle), 0.0), n(-u.y, u.x, 0.0);
  const outline_distance distance(outlines(c));
  // Every move that cuts lies in the region at the radius or more from the input.
  MFR_Lin_List& results = pkt_chain_list->results;
  for (int i = 0; i < results.count; ++i) {
    PktSegment* e = lin_at<PktSegment>(results, i);
    if (e->link_kind != 0) continue;
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const mw_vector p = e->curve->point_at(t);
      EXPECT_GT(distance(p), c.radius - distance_tolerance)
          << "element " << i << " at (" << p.x << ", " << p.y << ") from (" << e->start().x
          << ", " << e->start().y << ") to (" << e->end().x << ", " << e->end().y << ")";
      EXPECT_TRUE(inside_polygon(p, c.boundary)) << "element " << i;
      for (const auto& island : c.islands) EXPECT_FALSE(inside_polygon(p, island)) << "element " << i;
    }
  }
  // Scan segments (the passes; boundary walks between them may run along a row) by their
  // offset along n and their length.
  std::vector<std::pair<double, double>> passes;
  double first_row = 1e300;
  MFR_Lin_List& segments = zz_all_segments();
  for (int i = 0; i < segments.count; ++i) {
    const zzSegment* z = lin_at<zzSegment>(segments, i);
    const mw_vector s(z->start->px, z->start->py, 0.0), f(z->end->px, z->end->py, 0.0);
    const double offset = s.dot(n);
    EXPECT_TRUE(within_clear_stretch(c, n * offset, u, s.dot(u), f.dot(u)))
        << "scan segment from (" << s.x << ", " << s.y << ") to (" << f.x << ", " << f.y << ")";
    first_row = std::min(first_row, offset);
    passes.emplace_back(offset, std::fabs((f - s).dot(u)));
  }
  ASSERT_FALSE(passes.empty()) << "no pass at all";
  // Covered length of every row, rows counted in steps from the first.
  auto row_of = [&](double offset) { return std::lround((offset - first_row) / c.step); };
  std::map<long, double> covered;
  for (const auto& [offset, length] : passes) covered[row_of(offset)] += length;
  // Every row the region reaches has its passes, over the whole of what it may cover.
  double lo = 1e300, hi = -1e300;
  for (const xy& p : c.boundary) {
    lo = std::min(lo, p.x * n.x + p.y * n.y);
    hi = std::max(hi, p.x * n.x + p.y * n.y);
  }
  const double phase = first_row - std::floor(first_row / c.step) * c.step;
  for (double offset = std::floor(lo / c.step) * c.step + phase; offset <= hi; offset += c.step) {
    // A row that runs at the distance from an input element may be taken or left: the truth is
    // bracketed between the clearances a hair beyond and a hair within the distance.
    const double least = clear_length(c, n * offset, u, c.radius + distance_tolerance);
    const double most = clear_length(c, n * offset, u, c.radius - distance_tolerance);
    const double got = covered.count(row_of(offset)) ? covered[row_of(offset)] : 0.0;
    EXPECT_GE(got, least - grazing_length) << "row at " << offset;
    EXPECT_LE(got, most + grazing_length) << "row at " << offset;
  }
  pkt_free_all(0);
}

class OutlineCorpus : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { pkt_param_reset_defaults(); }
  void TearDown() override {
    pkt_free_all(1);
    pkt_param_reset_defaults();
  }
};

TEST_P(OutlineCorpus, ResultsHoldAgainstTheInput) {
  const outline_case c = read_outline_case(GetParam());
  const case_checks checks{c};
  for (double d : c.distances) {
    checks.check_offset(d, 1);
    if (c.boundary.size() <= 5000) checks.check_offset(d, 0);
  }
  for (double degrees : c.angles) checks.check_zigzag(degrees);
}

// Zig-zag pockets round a square island whose bottom edge carries a bump 1e-4 wide, for every
// cutter radius, bump height and bump position of a table: each a case a mesh slice may give.
TEST_F(OutlineCorpus, ZigzagPocketsWithABumpAnywhere) {
  for (double radius : {2.5, 3.0, 3.5, 4.0})
    for (double height : {1e-5, 1e-4, 1e-3, 1e-2})
      for (double x : {20.0, 35.0, 50.0, 65.0, 70.0, 85.0}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius << ", bump " << height << " at " << x);
        outline_case c;
        c.boundary = {{0, 0}, {x, 0}, {x, height}, {x + 1e-4, height}, {x + 1e-4, 0}, {100, 0}, {100, 60}, {0, 60}};
        c.islands = {{{40, 25}, {55, 25}, {55, 40}, {40, 40}}};
        c.radius = radius;
        c.step = 1.0;
        const case_checks checks{c};
        for (double degrees : {0.0, 45.0, 135.0}) checks.check_zigzag(degrees);
      }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutlineCorpus, testing::ValuesIn(corpus()), [](const auto& info) {
  std::string name = std::filesystem::path(info.param).stem().string();
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(OutlineCorpusReader, MalformedFilesSayWhere) {
  for (const char* text : {"offset 1 2\nboundary\n0 0\n1 x\n", "offset 1 2\n0 0\n",
                           "boundary\n0 0\n1 0\n1 1\n", "offset 1 2\ngenerate spiral 1 2\n"}) {
    std::istringstream in(text);
    EXPECT_THROW(parse_outline_case(in, "bad"), std::runtime_error) << text;
  }
}

TEST(OutlineCorpusReader, GeneratedOutlinesAreTheSameForTheSameSeed) {
  const auto a = noisy_circle(0, 0, 50, 100, 1e-3, 7), b = noisy_circle(0, 0, 50, 100, 1e-3, 7);
  const auto other = noisy_circle(0, 0, 50, 100, 1e-3, 8);
  ASSERT_EQ(a.size(), 100u);
  double spread = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    const double r = std::hypot(a[i].x, a[i].y);
    EXPECT_LE(std::fabs(r - 50), 1e-3);
    spread = std::max(spread, std::fabs(a[i].x - other[i].x));
  }
  EXPECT_GT(spread, 0.0);
}

}  // namespace
