#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pocket/pkt_params.hpp"
#include "support/front_end_fixtures.hpp"
#include "support/offset_checks.hpp"

namespace {

using namespace pocket_test;

std::vector<xy> square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<xy> reversed(std::vector<xy> p) {
  std::reverse(p.begin(), p.end());
  return p;
}

const std::vector<xy> dumbbell = {{0, 0},  {10, 0}, {10, 4}, {20, 4},  {20, 0},  {30, 0},
                                  {30, 10}, {20, 10}, {20, 6}, {10, 6}, {10, 10}, {0, 10}};

struct offset_case {
  const char* name;
  std::vector<xy> boundary;
  std::vector<std::vector<xy>> islands;
  double d;
  int side;  // 1 inwards of the (clockwise-made) boundary, 2 outwards
  int contours_new, contours_old;
  std::vector<double> areas;  // expected |area| per contour, sorted ascending ({} to skip)
};

const double pi = pkt_pi;

const offset_case cases[] = {
    {"square inwards", square(0, 0, 10, 10), {}, 1, 1, 1, 1, {64}},
    {"square outwards with corner arcs", square(0, 0, 10, 10), {}, 1, 2, 1, 1, {140 + pi}},
    {"dumbbell splits at its waist", dumbbell, {}, 1.5, 1, 2, 2, {}},
    {"dumbbell keeps its waist", dumbbell, {}, 0.5, 1, 1, 1, {}},
    {"island ring apart from the boundary", square(0, 0, 30, 30), {square(10, 10, 20, 20)}, 2, 1,
     2, 1, {180 + 4 * pi, 676}},
    {"island offset cuts the boundary's", square(0, 0, 30, 30), {square(10, 10, 20, 20)}, 5.5, 1,
     4, 4, {}},
    {"collapses to nothing", square(0, 0, 10, 10), {}, 6, 1, 0, 0, {}},
    {"slot narrower than twice the distance", square(0, 0, 40, 3), {}, 2, 1, 0, 0, {}},
};

void PrintTo(const offset_case& c, std::ostream* os) { *os << c.name; }

class OffsetFrontEnd : public testing::TestWithParam<offset_case> {
 protected:
  void SetUp() override {
    pkt_param_reset_defaults();
    pkt_pool_set_tracking(true);
  }
  void TearDown() override {
    pkt_free_all(1);
    EXPECT_EQ(pkt_pool_double_frees(), 0);
    pkt_pool_set_tracking(false);
    pkt_param_reset_defaults();
  }

  // The contours of the result, by the caller protocol of one assembly method.
  std::vector<std::vector<PktSegment*>> run(const offset_case& c, int method, bool backwards) {
    pkt_param_set_int("new_assembly_method", method);
    pkt_new_chain_list(1);
    std::vector<std::vector<xy>> islands;
    for (const auto& i : c.islands) islands.push_back(backwards ? reversed(i) : i);
    feed_pocket(backwards ? reversed(c.boundary) : c.boundary, islands);
    pkt_offset_chains(10.0, c.d, 0.0, c.side, c.d);
    if (method == 1) return join_contours(contour_pieces());
    std::vector<std::vector<PktSegment*>> out;
    for (PktChain* loop : region_loops()) {
      std::vector<PktSegment*> pieces;
      for (int i = 0; i < loop->input.count; ++i) pieces.push_back(lin_at<PktSegment>(loop->input, i));
      out.push_back(pieces);
    }
    return out;
  }
};

TEST_P(OffsetFrontEnd, ContoursLieAtTheDistanceWhateverMethodAndOrientation) {
  const offset_case& c = GetParam();
  std::vector<std::vector<xy>> polygons = c.islands;
  polygons.push_back(c.boundary);
  for (int method : {1, 0}) {
    for (bool backwards : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << " method " << method
                                      << (backwards ? " reversed input" : ""));
      const auto contours = run(c, method, backwards);
      ASSERT_EQ(static_cast<int>(contours.size()), method == 1 ? c.contours_new : c.contours_old);
      std::vector<double> areas;
      for (const auto& contour : contours) {
        double lo, hi;
        distance_range(contour, polygons, &lo, &hi);
        EXPECT_NEAR(lo, c.d, 1e-6);
        EXPECT_NEAR(hi, c.d, 1e-6);
        areas.push_back(std::fabs(contour_area(contour)));
      }
      std::sort(areas.begin(), areas.end());
      if (!c.areas.empty() && areas.size() == c.areas.size()) {
        for (std::size_t k = 0; k < areas.size(); ++k) EXPECT_NEAR(areas[k], c.areas[k], 1e-6);
      }
      // Symmetric shapes give contours of equal size.
      if (areas.size() > 1 && c.areas.empty()) {
        EXPECT_NEAR(areas.front(), areas.back(), 1e-6);
      }
      pkt_free_all(1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pockets, OffsetFrontEnd, testing::ValuesIn(cases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

class FrontEndTest : public testing::Test {
 protected:
  void SetUp() override { pkt_param_reset_defaults(); }
  void TearDown() override {
    pkt_free_all(1);
    pkt_param_reset_defaults();
  }
};

TEST_F(FrontEndTest, TinyDistancesLeaveEverythingUntouched) {
  for (double d : {5e-7, -5e-7}) {
    pkt_new_chain_list(1);
    feed_pocket(square(0, 0, 10, 10), {});
    pkt_offset_chains(10.0, 0, 0, 1, d);
    EXPECT_EQ(pkt_toolpath().count(), 0);
    EXPECT_EQ(lin_at<PktChain>(pkt_chain_list->working, 0)->offsets.count, 0);
  }
  pkt_new_chain_list(1);
  feed_pocket(square(0, 0, 10, 10), {});
  pkt_offset_chains(10.0, 0, 0, 1, 1e-6);
  EXPECT_EQ(pkt_toolpath().count(), 1);
}

// The offset and pocket entries answer whether every outline closed.  A boundary that runs
// out along a slit and back on itself is offset onto itself along the slit, and the pieces
// there close no loop: the caller hears of it instead of reading a loop short of them.
TEST_F(FrontEndTest, EntriesAnswerWhetherEveryOutlineClosed) {
  const std::vector<xy> square_outline = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  const std::vector<xy> slit = {{0, 0}, {40, 0}, {40, 40}, {20, 40}, {20, 80}, {20, 40}, {0, 40}};
  struct entry_case {
    const char* name;
    const std::vector<xy>& boundary;
    double d;
    int answer;
  };
  const entry_case cases[] = {
      {"square", square_outline, 5, pkt_outlines_closed},
      {"slit", slit, 1, pkt_outline_open},
      {"slit", slit, 5, pkt_outline_open},
      {"slit, nothing to do", slit, 5e-7, pkt_outlines_closed},
  };
  for (const entry_case& c : cases)
    for (int method : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << c.d << ", method " << method);
      pkt_param_set_int("new_assembly_method", method);
      pkt_new_chain_list(1);
      feed_pocket(c.boundary, {});
      EXPECT_EQ(pkt_offset_chains(10.0, 0, 0, 1, c.d), c.answer);
      pkt_free_all(1);
      if (c.d < 1e-6) continue;
      pkt_new_chain_list(1);
      feed_pocket(c.boundary, {});
      EXPECT_EQ(pkt_zigzag_pocket(0.0, 0.0, c.d, 1, 2.0, 0.0, 2, 3), c.answer);
      pkt_free_all(0);
    }
}

TEST_F(FrontEndTest, ChainsStartAtTheirLongestSegmentAndBoundariesRunClockwise) {
  // Counter-clockwise A B C D with sides 3, 5, 5 + 5e-7 and 2: D is 2 from A and
  // 5 + 5e-7 from C, on the left of A -> C.
  const double ac = std::sqrt(34.0), r1 = 2, r2 = 5 + 5e-7;
  const double along = (ac * ac + r1 * r1 - r2 * r2) / (2 * ac);
  const double across = std::sqrt(r1 * r1 - along * along);
  const double ux = 3 / ac, uy = 5 / ac;
  const xy D{along * ux - across * uy, along * uy + across * ux};
  pkt_new_chain_list(1);
  feed_pocket({{0, 0}, {3, 0}, {3, 5}, D}, {});
  pkt_offset_chains(10.0, 0, 0, 1, 0.1);
  PktChain* c = lin_at<PktChain>(pkt_chain_list->inputs, 0);
  // B -> C came first; reversing the chain then made C -> B its last segment.
  PktSegment* last = static_cast<PktSegment*>(c->input.last());
  EXPECT_NEAR(last->start().x, 3, 1e-12);
  EXPECT_NEAR(last->start().y, 5, 1e-12);
  EXPECT_NEAR(last->end().y, 0, 1e-12);
  int o = 0;
  c->orientation(&o);
  EXPECT_EQ(o, 1);
}

TEST_F(FrontEndTest, IslandsAreReversedForSideOneOnly) {
  for (int side : {1, 2}) {
    pkt_new_chain_list(1);
    feed_pocket(square(0, 0, 30, 30), {reversed(square(10, 10, 20, 20))});  // clockwise island
    pkt_offset_chains(10.0, 1, 0, side, 1);
    int o = 0;
    lin_at<PktChain>(pkt_chain_list->inputs, 1)->orientation(&o);
    EXPECT_EQ(o, side == 1 ? 2 : 1) << side;
  }
}

TEST_F(FrontEndTest, CallsWithoutChainListOrOpenChainAreIgnored) {
  pkt_begin_chain(1, 0, 0);
  pkt_add_line(0, 0, 1, 1);
  pkt_end_chain();
  pkt_add_line(0, 0, 1, 1);
  pkt_new_chain_list(1);
  pkt_add_line(0, 0, 1, 1);  // no open chain
  EXPECT_EQ(pkt_chain_list->inputs.count, 0);
}

TEST_F(FrontEndTest, EmptyAndDegenerateChainsAreDropped) {
  pkt_new_chain_list(1);
  pkt_begin_chain(1, 0, 0);
  pkt_end_chain();
  feed_pocket(square(0, 0, 10, 10), {});
  pkt_begin_chain(3, 1, 0);
  pkt_add_line(2, 2, 3, 3);
  pkt_end_chain();
  pkt_offset_chains(10.0, 0, 0, 1, 1);
  EXPECT_EQ(join_contours(contour_pieces()).size(), 1u);
}

TEST_F(FrontEndTest, StagesFollowTheChainLevels) {
  pkt_new_chain_list(1);
  feed_pocket(square(0, 0, 40, 40), {}, 10);
  pkt_begin_chain(2, 1, 5);
  for (auto [a, b] : {std::pair<xy, xy>{{5, 5}, {10, 5}}, {{10, 5}, {10, 10}}, {{10, 10}, {5, 10}},
                      {{5, 10}, {5, 5}}})
    pkt_add_line(a.x, a.y, b.x, b.y);
  pkt_end_chain();
  pkt_offset_chains(10.0, 1, 0, 1, 1);
  ASSERT_EQ(pkt_chain_list->stages.count, 2);
  auto* s0 = lin_at<ToolpathStage>(pkt_chain_list->stages, 0);
  auto* s1 = lin_at<ToolpathStage>(pkt_chain_list->stages, 1);
  EXPECT_EQ(s0->z, 10);
  EXPECT_EQ(s0->lower_z, 5);
  EXPECT_EQ(s1->chains.count, 2);
  EXPECT_EQ(s1->lower_z, 10);
  EXPECT_EQ(pkt_toolpath().count(), 2);
}

TEST_F(FrontEndTest, OldMethodLinksRingsWithLeadIn) {
  // Two concentric rings in one Region: boundary ring and an island ring cut by it.
  pkt_param_set_int("new_assembly_method", 0);
  pkt_new_chain_list(1);
  feed_pocket(square(0, 0, 30, 30), {square(10, 10, 20, 20)});
  pkt_offset_chains(10.0, 5.5, 0, 1, 5.5);
  ASSERT_EQ(pkt_chain_list->stages.count, 1);
  MFR_Lin_List& results = lin_at<ToolpathStage>(pkt_chain_list->stages, 0)->result_pieces;
  ASSERT_GT(results.count, 0);
  // Consecutive results join end to start: rings, links and lead-ins form one path.
  for (int i = 1; i < results.count; ++i) {
    const mw_vector e = lin_at<PktSegment>(results, i - 1)->end();
    const mw_vector s = lin_at<PktSegment>(results, i)->start();
    EXPECT_NEAR(std::hypot(e.x - s.x, e.y - s.y), 0, 1e-4) << i;
  }
}

TEST_F(FrontEndTest, DebugFilesOnlyWhenAsked) {
  std::remove("chainlst.txt");
  std::remove("per.txt");
  pkt_param_set_int("new_assembly_method", 0);
  pkt_new_chain_list(1);
  feed_pocket(square(0, 0, 10, 10), {});
  pkt_offset_chains(10.0, 0, 0, 1, 1);
  EXPECT_EQ(std::fopen("chainlst.txt", "r"), nullptr);
  pkt_param_set_int("write_txt_files", 1);
  pkt_new_chain_list(1);
  feed_pocket(square(0, 0, 10, 10), {});
  pkt_offset_chains(10.0, 0, 0, 1, 1);
  for (const char* name : {"chainlst.txt", "per.txt"}) {
    std::FILE* f = std::fopen(name, "r");
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(std::fgetc(f), EOF);
    std::fclose(f);
    std::remove(name);
  }
}

TEST_F(FrontEndTest, FreeAllFreesEachRecordOnceWhateverItsFlag) {
  for (int method : {0, 1}) {
    for (short free_pieces : {short(0), short(1)}) {
      pkt_pool_set_tracking(true);
      pkt_param_set_int("new_assembly_method", method);
      pkt_new_chain_list(1);
      feed_pocket(square(0, 0, 30, 30), {square(10, 10, 20, 20)});
      pkt_offset_chains(10.0, 2, 0, 1, 2);
      pkt_param_set_int("new_assembly_method", 1 - method);  // changed before the free
      pkt_free_all(free_pieces);
      EXPECT_EQ(pkt_pool_double_frees(), 0) << method << " " << free_pieces;
      EXPECT_EQ(pkt_chain_list, nullptr);
      EXPECT_EQ(pkt_chain_lists().count, 0);
      pkt_pool_set_tracking(false);
    }
  }
}

TEST_F(FrontEndTest, ProfileOffsetFreesWhatItMade) {
  const auto before = pool_snapshot::take();
  pkt_new_chain_list(1);
  feed_pocket(square(0, 0, 10, 10), {});
  pkt_offset_chains(10.0, 0, 0, 1, 1);
  pkt_free_all(1);
  const auto after = pool_snapshot::take();
  for (const char* pool : {"PktSegment", "PktLine", "PktArc", "PktChain", "ChainList",
                           "IntersectionPoint", "Region", "ToolpathStage"})
    EXPECT_EQ(after.diff(before, pool), 0) << pool;
}

}  // namespace

namespace {

using namespace pocket_test;

// A ring of radius 100 with 40 waves of amplitude 2, in n segments.
std::vector<xy> wavy_ring(int n) {
  std::vector<xy> p(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * pkt_pi * i / n;
    const double r = 100 + 2 * std::sin(40 * a);
    p[i] = {r * std::cos(a), r * std::sin(a)};
  }
  return p;
}

// Distance of q, inside the ring, from the ring's segments within 7.2 degrees of it: those
// farther round lie more than 10 from any point 80 or more from the centre.
double distance_from_ring(const std::vector<xy>& p, const mw_vector& q) {
  const int n = static_cast<int>(p.size());
  double a = std::atan2(q.y, q.x);
  if (a < 0) a += 2 * pkt_pi;
  const int c = static_cast<int>(a / (2 * pkt_pi) * n);
  double best = 1e300;
  for (int j = c - n / 50; j <= c + n / 50; ++j) {
    const int i0 = ((j % n) + n) % n, i1 = (i0 + 1) % n;
    const PktLine edge({p[i0].x, p[i0].y, 0}, {p[i1].x, p[i1].y, 0});
    best = std::min(best, distance_to_curve(edge, q));
  }
  return best;
}

// A fine wavy outline whose deep offset has crossings a few micrometres apart on one element:
// every piece of the result lies at the distance, and the ring is whole.
TEST(FineOutlineTest, DeepOffsetOfAWavyOutlineLiesAtTheDistance) {
  const int n = 10000;
  const double d = 27;
  const std::vector<xy> p = wavy_ring(n);
  pkt_param_reset_defaults();
  pkt_new_chain_list(1);
  feed_pocket(p, {});
  pkt_offset_chains(10.0, 0, 0, 1, d);
  const auto pieces = contour_pieces();
  double length = 0, lo = 1e300, hi = 0;
  for (PktSegment* s : pieces) {
    length += s->curve->length();
    const mw_vector q = s->curve->point_at(0.5);
    // The nearest input segments lie within a small angle of the sample.
    double a = std::atan2(q.y, q.x);
    if (a < 0) a += 2 * pkt_pi;
    const int c = static_cast<int>(a / (2 * pkt_pi) * n);
    double best = 1e300;
    for (int j = c - 800; j <= c + 800; ++j) {
      const int i0 = ((j % n) + n) % n, i1 = (i0 + 1) % n;
      PktLine edge({p[i0].x, p[i0].y, 0}, {p[i1].x, p[i1].y, 0});
      best = std::min(best, distance_to_curve(edge, q));
    }
    lo = std::min(lo, best);
    hi = std::max(hi, best);
  }
  EXPECT_GT(pieces.size(), 1000u);
  EXPECT_NEAR(lo, d, 1e-6);
  EXPECT_NEAR(hi, d, 1e-6);
  EXPECT_EQ(join_contours(pieces).size(), 1u);
  EXPECT_NEAR(length, 453.02, 0.01);
  pkt_free_all(1);
}

// At these distances the offsets of every wave's crest loop over one another and meet again
// on the lines that bridge short corner arcs.  The chain offset must cut each such swallowtail
// off where its ends meet, leaving loop assembly a few crossings per wave (not one for every
// marked corner inside it), and the ring must still lie at the distance.
TEST(FineOutlineTest, SwallowtailsMeetingOnBridgeLinesAreCutOff) {
  const int n = 10000, waves = 40;
  const std::vector<xy> p = wavy_ring(n);
  for (double d : {8.8, 9.0}) {
    SCOPED_TRACE(d);
    pkt_param_reset_defaults();
    pkt_new_chain_list(1);
    feed_pocket(p, {});
    pkt_offset_chains(10.0, 0, 0, 1, d);
    EXPECT_LE(pkt_chain_list->crossings.count, 2 * waves);
    int left_over = 0;
    const auto loops = closed_loops(contour_pieces(), &left_over);
    EXPECT_EQ(left_over, 0);
    ASSERT_EQ(loops.size(), 1u);
    double lo = 1e300, hi = 0;
    for (PktSegment* s : loops[0])
      for (double t : {0.0, 0.5}) {
        const double r = distance_from_ring(p, s->curve->point_at(t));
        lo = std::min(lo, r);
        hi = std::max(hi, r);
      }
    EXPECT_GT(lo, d - 1e-6);
    EXPECT_LT(hi, d + short_arc_excess(d) + 1e-6);
    pkt_free_all(1);
  }
}

}  // namespace
