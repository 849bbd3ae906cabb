/*
 * Checks chain offsetting against shapes whose results can be worked out by hand. A table of
 * outlines is run from every start element and in both directions, comparing piece count, area,
 * length and extents. Single tests then cover corner arcs, tiny distances, failures, connectors,
 * reversed arcs and the bridging of small gaps. Direction 1 is clockwise and 2 counter-clockwise;
 * side 1 is right of travel and 2 left. Chains come from the fixtures and are deleted by each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pocket/pkt_chain.hpp"
#include "pocket/pkt_params.hpp"
#include "support/chain_fixtures.hpp"

namespace {

using namespace pocket_test;

// Outlines given counter-clockwise as a start point and elements.
struct outline {
  const char* name;
  xy start;
  std::vector<element_shape> elements;
};

element_shape to(double x, double y) { return {{x, y}}; }
// The arc begins where the previous element ended; only its end, centre and direction are given.
element_shape arc_to(double x, double y, double cx, double cy, int dir) {
  return {{x, y}, true, {cx, cy}, dir};
}

const outline square{"square", {0, 0}, {to(10, 0), to(10, 10), to(0, 10), to(0, 0)}};
const outline slot{"slot",
                   {0, -5},
                   {to(20, -5), arc_to(20, 5, 20, 0, 2), to(0, 5), arc_to(0, -5, 0, 0, 2)}};
const outline ell{"L",
                  {0, 0},
                  {to(20, 0), to(20, 10), to(10, 10), to(10, 20), to(0, 20), to(0, 0)}};
const outline rounded{"rounded square",
                      {2, 0},
                      {to(8, 0), arc_to(10, 2, 8, 2, 2), to(10, 8), arc_to(8, 10, 8, 8, 2),
                       to(2, 10), arc_to(0, 8, 2, 8, 2), to(0, 2), arc_to(2, 0, 2, 2, 2)}};

// The element list of an outline started at element k, forwards or backwards.
PktChain* build(const outline& o, int k, bool backwards) {
  std::vector<element_shape> e = o.elements;
  std::vector<xy> starts;  // start point of every element
  xy at = o.start;
  for (const auto& el : e) {
    starts.push_back(at);
    at = el.to;
  }
  const int n = static_cast<int>(e.size());
  std::vector<element_shape> rotated;
  // Starting at element k leaves the shape as it is but moves the place where the offset has to
  // close.
  for (int i = 0; i < n; ++i) rotated.push_back(e[(i + k) % n]);
  xy start = starts[k];
  if (backwards) {
    std::vector<element_shape> rev;
    std::vector<xy> rstarts;
    for (int i = 0; i < n; ++i) rstarts.push_back(starts[(i + k) % n]);
    // Walking back, each element ends where it used to start and arcs swap direction. The square
    // with k = 1 starts at (10,0) and then visits (0,0), (0,10), (10,10) and (10,0).
    for (int i = n - 1; i >= 0; --i) {
      element_shape r = rotated[i];
      r.to = rstarts[i];
      if (r.arc) r.direction = r.direction == 1 ? 2 : 1;
      rev.push_back(r);
    }
    start = rotated[n - 1].to;
    rotated = rev;
  }
  return element_chain(start, rotated);
}

// Expected values for one outline and distance. An area or length of 0 means that it is not
// compared.
struct offset_case {
  const outline* shape;
  double d;
  bool inward;
  int elements;
  double area;  // unsigned
  double length;
  double lx, ly, hx, hy;
  std::string kinds_ccw_from_0;  // element kinds for the unrotated ccw input ("" to skip)
};

const double pi = pkt_pi;

// The square grown by 1 gains four 10 by 1 strips and four quarter discs: 100 + 40 + pi. The slot
// shrunk by 2 keeps a 20 by 6 middle and end radius 3: 120 + 9 pi. The L shrunk by 1 would be 224
// with a sharp inner corner; the arc there adds 1 - pi / 4. At 0.05 the square has ten lines and
// one arc: four sides, two lines at each of three corners, and an arc at the last.
const offset_case cases[] = {
    {&square, 1, true, 4, 64, 32, 1, 1, 9, 9, "LLLL"},
    {&square, 1, false, 8, 100 + 40 + pi, 40 + 2 * pi, -1, -1, 11, 11, "LALALALA"},
    {&square, 0.05, false, 11, 0, 0, -0.05, -0.05, 10.05, 10.05, "LLLLLLLLLLA"},
    {&slot, 2, true, 4, 120 + 9 * pi, 40 + 6 * pi, 0 - 3, -3, 23, 3, "LALA"},
    {&slot, 2, false, 4, 280 + 49 * pi, 40 + 14 * pi, -7, -7, 27, 7, "LALA"},
    {&ell, 1, true, 7, 225 - pi / 4, 0, 1, 1, 19, 19, ""},
    {&ell, 1, false, 11, 379 + 5 * pi / 4, 0, -1, -1, 21, 21, ""},
    {&rounded, 1, true, 8, 60 + pi, 24 + 2 * pi, 1, 1, 9, 9, "LALALALA"},
    {&rounded, 1, false, 8, 108 + 9 * pi, 24 + 6 * pi, -1, -1, 11, 11, "LALALALA"},
};

// Found by GoogleTest through argument lookup, so that failures print the shape and distance
// instead of raw bytes.
void PrintTo(const offset_case& c, std::ostream* os) {
  *os << c.shape->name << (c.inward ? " inwards by " : " outwards by ") << c.d;
}

class ChainOffsetTable : public testing::TestWithParam<offset_case> {};

TEST_P(ChainOffsetTable, PropertiesHoldWhateverStartAndDirection) {
  const offset_case& c = GetParam();
  const int n = static_cast<int>(c.shape->elements.size());
  for (int k = 0; k < n; ++k) {
    for (bool backwards : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.shape->name << " d " << c.d << " start " << k
                                      << (backwards ? " backwards" : " forwards"));
      PktChain* chain = build(*c.shape, k, backwards);
      // Inward is left of counter-clockwise travel.
      const int side = (c.inward != backwards) ? 2 : 1;
      // Asserted, because the checks below read the offsets that this call builds.
      ASSERT_EQ(chain->offset(c.d, side), 1);
      MFR_Lin_List& out = chain->offsets;
      EXPECT_EQ(out.count, c.elements) << kinds(out);
      EXPECT_LT(max_gap(out), 1e-9);
      const double area = signed_area(out);
      // The offset travels the same way as its chain, so the sign of the area follows the input
      // direction.
      EXPECT_EQ(area > 0, !backwards);
      if (c.area > 0) {
        EXPECT_NEAR(std::fabs(area), c.area, 1e-6);
      }
      if (c.length > 0) {
        EXPECT_NEAR(total_length(out), c.length, 1e-6);
      }
      double lx, ly, hx, hy;
      extents(out, &lx, &ly, &hx, &hy);
      EXPECT_NEAR(lx, c.lx, 1e-9);
      EXPECT_NEAR(ly, c.ly, 1e-9);
      EXPECT_NEAR(hx, c.hx, 1e-9);
      EXPECT_NEAR(hy, c.hy, 1e-9);
      // The kind string depends on the first element and the direction, so it is compared for one
      // build only.
      if (k == 0 && !backwards && !c.kinds_ccw_from_0.empty()) {
        EXPECT_EQ(kinds(out), c.kinds_ccw_from_0);
      }
      for (int i = 0; i < out.count; ++i) {
        PktSegment* s = lin_at<PktSegment>(out, i);
        // Each result piece refers back to its chain, and none is marked, as no arc collapses in
        // these cases.
        EXPECT_EQ(s->chain, chain);
        EXPECT_EQ(s->mark, 0);
      }
      delete_chain(chain);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ChainOffsetTable, testing::ValuesIn(cases));

// Left of clockwise travel is outside, so each corner opens and is filled by an arc around it with
// the offset distance as radius.
TEST(ChainOffsetTest, ClockwiseSquareOutwardsHasClockwiseCornerArcs) {
  PktChain* chain = polygon_chain({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  ASSERT_EQ(chain->offset(1, 2), 1);
  ASSERT_EQ(kinds(chain->offsets), "LALALALA");
  for (int i = 1; i < 8; i += 2) {
    // The kind string asserted above makes this cast valid: odd positions hold arcs.
    auto* arc = static_cast<PktArc*>(lin_at<PktSegment>(chain->offsets, i)->curve);
    EXPECT_EQ(arc->direction, 1);
    EXPECT_NEAR(arc->radius, 1, 1e-12);
  }
  delete_chain(chain);
}

TEST(ChainOffsetTest, SmallDistanceCopiesEveryElement) {
  PktChain* chain = polygon_chain({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  // Half a millionth counts as no offset: the four lines are copied without corner pieces, and the
  // stored distance stays 0.
  ASSERT_EQ(chain->offset(0.5e-6, 1), 1);
  EXPECT_EQ(kinds(chain->offsets), "LLLL");
  EXPECT_EQ(chain->offset_distance, 0.0);
  delete_chain(chain);
}

TEST(ChainOffsetTest, FailuresBuildNothing) {
  PktChain* one_line = element_chain({0, 0}, {to(10, 0)});
  // A lone line has no neighbour to form a corner with, so the call reports 0 and leaves the
  // offsets empty.
  EXPECT_EQ(one_line->offset(1, 1), 0);
  EXPECT_EQ(one_line->offsets.count, 0);
  delete_chain(one_line);
  PktChain empty(0, 1, 0);
  EXPECT_EQ(empty.offset(1, 1), 0);
  // Every arc collapses.
  PktChain* circle_arcs =
      element_chain({5, 0}, {arc_to(-5, 0, 0, 0, 2), arc_to(5, 0, 0, 0, 2)});
  // Both half circles have radius 5, and 5 - 5 leaves nothing to build.
  EXPECT_EQ(circle_arcs->offset(5, 2), 0);
  delete_chain(circle_arcs);
}

// Right of clockwise travel is inside, so the radius goes from 5 to 3. One closed curve needs no
// connector.
TEST(ChainOffsetTest, SingleCircleShrinksWithoutCorner) {
  auto* chain = new PktChain(0, 1, 0);
  chain->input.lin_append(new PktSegment(new PktCircle({0, 0, 0}, 5, 1), 0, 0));
  ASSERT_EQ(chain->offset(2, 1), 1);
  ASSERT_EQ(chain->offsets.count, 1);
  EXPECT_NEAR(static_cast<PktCircle*>(lin_at<PktSegment>(chain->offsets, 0)->curve)->radius, 3,
              1e-12);
  delete_chain(chain);
}

TEST(ChainOffsetTest, OverlapAfterUnmarkedArcGetsMarkedConnector) {
  // A quarter arc followed by a right turn into a line; offset inwards the two overlap but
  // the arc is never trimmed.
  for (int insert_arc : {0, 1}) {
    // Parameters are global, so the defaults are restored after the loop to keep later tests
    // independent of this one.
    pkt_param_set_int("insert_arc", insert_arc);
    PktChain* chain = element_chain(
        {0, 10}, {arc_to(10, 0, 0, 0, 1), to(0, 0), to(0, 10)});
    ASSERT_EQ(chain->offset(1, 1), 1);
    int connectors = 0;
    for (int i = 0; i < chain->offsets.count; ++i) {
      PktSegment* s = lin_at<PktSegment>(chain->offsets, i);
      if (s->mark == 1) {
        ++connectors;
        // Kind 1 is an arc and 0 a line: the parameter picks the shape of the connector, not
        // whether there is one.
        EXPECT_EQ(s->curve->kind(), insert_arc ? 1 : 0);
      }
    }
    EXPECT_EQ(connectors, 1);
    delete_chain(chain);
  }
  pkt_param_reset_defaults();
}

// An end radius of 5 offset by 6 passes through the centre. The arcs are not dropped here but kept
// with mark 1, for a later step to remove.
TEST(ChainOffsetTest, NarrowSlotOffsetMarksReversedArcs) {
  PktChain* chain = build(slot, 0, false);
  ASSERT_EQ(chain->offset(6, 2), 1);  // deeper than the end radius
  int marked_arcs = 0;
  for (int i = 0; i < chain->offsets.count; ++i) {
    PktSegment* s = lin_at<PktSegment>(chain->offsets, i);
    if (s->curve->kind() == 1 && s->mark == 1) ++marked_arcs;
  }
  EXPECT_EQ(marked_arcs, 2);
  delete_chain(chain);
}

TEST(ChainOffsetTest, ZeroLengthElementsNeverCloseTheCorner) {
  // A triangle whose closing vertex sits on the first offset line's extension.
  PktChain* chain = polygon_chain({{0, 0}, {10, 0}, {10, 0.05}, {0, 0.05}});
  chain->offset(0.02, 2);
  for (int i = 0; i < chain->offsets.count; ++i) {
    PktSegment* s = lin_at<PktSegment>(chain->offsets, i);
    // No piece may have coinciding ends, however close together the long sides come: at 0.02 they
    // lie at y 0.02 and 0.03.
    EXPECT_FALSE(mw_vector::equals(s->start(), s->end())) << i;
  }
  delete_chain(chain);
}

// The first line runs along y = 1 to x = 10, the second starts at (11,0) going down. Extended,
// they meet at (11,1), so the gap is filled by two pieces through that point.
TEST(ChainOffsetTest, BridgeSmallGapMeetsAtTheSharpCorner) {
  PktSegment a(new PktLine({0, 1, 0}, {10, 1, 0}), 0, 0);
  PktSegment b(new PktLine({11, 0, 0}, {11, -10, 0}), 0, 0);
  MFR_Lin_List out;
  bridge_small_gap(&a, &b, 1, 2, out);
  ASSERT_EQ(out.count, 2);
  EXPECT_NEAR(lin_at<PktSegment>(out, 0)->end().x, 11, 1e-12);
  EXPECT_NEAR(lin_at<PktSegment>(out, 0)->end().y, 1, 1e-12);
  while (out.count) delete static_cast<PktSegment*>(out.lin_pop());
}

}  // namespace
