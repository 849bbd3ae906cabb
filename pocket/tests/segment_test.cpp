/*
 * Tests single segments: cutting them at crossing points, offsetting them, and classifying the
 * corner between two of them. A split reads the points in the segment's crossings list, in
 * whatever order they were added, and appends new pieces in travel order to an output list. The
 * tests own both the points and the pieces, so they free the pieces, free the points and clear the
 * crossings list themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pocket/intersection_point.hpp"
#include "pocket/pkt_chain.hpp"
#include "support/chain_fixtures.hpp"

namespace {

using pocket_test::kinds;

// Splits a segment at the given points and returns the pieces' end points.
std::vector<std::pair<mw_vector, mw_vector>> split(PktSegment& s,
                                                    const std::vector<mw_vector>& at) {
  std::vector<IntersectionPoint*> points;
  for (const mw_vector& p : at) {
    points.push_back(new IntersectionPoint(p.x, p.y, 0));
    s.crossings.lin_append(points.back());
  }
  MFR_Lin_List out;
  s.split_at_intersections(out);
  std::vector<std::pair<mw_vector, mw_vector>> ends;
  for (int i = 0; i < out.count; ++i) {
    PktSegment* p = lin_at<PktSegment>(out, i);
    EXPECT_EQ(p->source_segment, &s);
    EXPECT_EQ(p->side, s.side);
    ends.emplace_back(p->start(), p->end());
    delete p;
  }
  for (auto* p : points) delete p;
  // The list holds only pointers, and the points have just been deleted, so it is emptied before
  // the segment is used again or destroyed.
  s.crossings.lin_clear();
  return ends;
}

mw_vector polar(double a, double r = 1) { return {r * std::cos(a), r * std::sin(a), 0}; }

struct split_case {
  const char* name;
  int kind;  // 0 line (0,0)-(10,0); 1 ccw half arc; 2 cw half arc
  std::vector<mw_vector> at;
  std::vector<std::pair<mw_vector, mw_vector>> pieces;
};

// The points are given out of order on purpose. For the line, 7, 3 and 10 must give 0-3, 3-7 and
// 7-10: a point on an end makes no piece of zero length, so three points give three pieces here
// and not four.
TEST(SegmentSplitTest, PiecesInTravelOrder) {
  const split_case cases[] = {
      {"line three points", 0, {{7, 0, 0}, {3, 0, 0}, {10, 0, 0}},
       {{{0, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {7, 0, 0}}, {{7, 0, 0}, {10, 0, 0}}}},
      {"line at its start", 0, {{0, 0, 0}}, {{{0, 0, 0}, {10, 0, 0}}}},
      {"line once", 0, {{4, 0, 0}}, {{{0, 0, 0}, {4, 0, 0}}, {{4, 0, 0}, {10, 0, 0}}}},
      {"line untouched", 0, {}, {{{0, 0, 0}, {10, 0, 0}}}},
      {"ccw arc", 1, {polar(2), polar(1)},
       {{polar(0), polar(1)}, {polar(1), polar(2)}, {polar(2), polar(pkt_pi)}}},
      {"cw arc", 2, {polar(1), polar(2)},
       {{polar(pkt_pi), polar(2)}, {polar(2), polar(1)}, {polar(1), polar(0)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument of PktArc is the direction, 2 for counter-clockwise and 1 for clockwise;
    // both arcs cover the same upper half circle.
    PktCurve* curve = c.kind == 0   ? static_cast<PktCurve*>(new PktLine({0, 0, 0}, {10, 0, 0}))
                      : c.kind == 1 ? new PktArc(polar(0), polar(pkt_pi), {0, 0, 0}, 2)
                                    : new PktArc(polar(pkt_pi), polar(0), {0, 0, 0}, 1);
    PktSegment s(curve, 0, 0);
    // Set to a definite value so that the check in split shows the side is carried over to the
    // pieces.
    s.side = 2;
    const auto got = split(s, c.at);
    ASSERT_EQ(got.size(), c.pieces.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].first.x, c.pieces[k].first.x, 1e-9) << k;
      EXPECT_NEAR(got[k].first.y, c.pieces[k].first.y, 1e-9) << k;
      EXPECT_NEAR(got[k].second.x, c.pieces[k].second.x, 1e-9) << k;
      EXPECT_NEAR(got[k].second.y, c.pieces[k].second.y, 1e-9) << k;
    }
  }
}

TEST(SegmentSplitTest, PointsTooCloseForTheTolerantOrderStillGiveForwardPieces) {
  // 0.01 and 0.01002 from the start: their squared distances differ by far less than the
  // tolerance, so only their exact order tells which comes first.
  PktSegment s(new PktLine({0, 0, 0}, {10, 0, 0}), 0, 0);
  // The farther point is added first, so keeping the order of insertion would give a piece that
  // runs backwards. The squares are 1.004004e-4 and 1e-4, only about 4e-8 apart.
  const auto got = split(s, {{0.01002, 0, 0}, {0.01, 0, 0}});
  ASSERT_EQ(got.size(), 3u);
  for (const auto& [a, b] : got) EXPECT_LT(a.x, b.x);
}

// A circle has no ends of its own, so a single point cannot divide it and one whole circle comes
// out. A second point opposite the first gives two half circles, whose lengths still add up to 2
// pi.
TEST(SegmentSplitTest, CircleCutOnceStaysWholeAndTwiceGivesTwoArcs) {
  PktSegment s(new PktCircle({0, 0, 0}, 1, 2), 0, 0);
  std::vector<IntersectionPoint*> points = {new IntersectionPoint(0, 1, 0)};
  s.crossings.lin_append(points[0]);
  MFR_Lin_List out;
  s.split_at_intersections(out);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(lin_at<PktSegment>(out, 0)->curve->kind(), 2);
  delete static_cast<PktSegment*>(out.lin_pop());
  points.push_back(new IntersectionPoint(0, -1, 0));
  // The first point is still in the crossings list, so this split sees both.
  s.crossings.lin_append(points[1]);
  s.split_at_intersections(out);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(kinds(out), "AA");
  EXPECT_NEAR(pocket_test::total_length(out), 2 * pkt_pi, 1e-9);
  while (out.count) delete static_cast<PktSegment*>(out.lin_pop());
  for (auto* p : points) delete p;
  s.crossings.lin_clear();
}

// The segment is built with 3 and 4. The pieces carry link_kind 4 on unchanged, but their mark is
// 1 and not a copy of either number.
TEST(SegmentSplitTest, MarkedArcPiecesKeepMarkOne) {
  PktSegment s(new PktArc(polar(0), polar(pkt_pi), {0, 0, 0}, 2), 3, 4);
  IntersectionPoint x(0, 1, 0);
  s.crossings.lin_append(&x);
  MFR_Lin_List out;
  s.split_at_intersections(out);
  ASSERT_EQ(out.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lin_at<PktSegment>(out, i)->mark, 1);
    EXPECT_EQ(lin_at<PktSegment>(out, i)->link_kind, 4);
  }
  while (out.count) delete static_cast<PktSegment*>(out.lin_pop());
  s.crossings.lin_clear();
}

TEST(SegmentOffsetTest, MarkAndSideOfArcOffsets) {
  // The arc has radius 2. A distance of 3 is larger than that and gives mark 1 and side 2; a
  // distance of 1 is smaller and gives mark 0 and side 1.
  struct {
    double d;
    int mark, side_byte;
  } cases[] = {{3, 1, 2}, {1, 0, 1}};
  for (const auto& c : cases) {
    PktSegment arc(new PktArc({2, 0, 0}, {0, 2, 0}, {0, 0, 0}, 2), 0, 0);
    PktSegment* off = arc.offset(c.d, 2);
    EXPECT_EQ(off->mark, c.mark) << c.d;
    EXPECT_EQ(off->side, c.side_byte) << c.d;
    EXPECT_EQ(off->input_segment, &arc);
    EXPECT_EQ(arc.offset_segment, off);
    delete off;
  }
}

// Segment b starts where a ends, and the turn there is judged against the side. A right turn gives
// 1 on side 1 and 0 on side 2, while a left turn gives 1 on side 2. Going straight on gives 2.
// Doubling back has no turning direction, so the kind of chain decides: 1 for the boundary, 0 for
// the island.
TEST(SegmentCornerTest, CornerTypeTable) {
  PktChain boundary(0, 1, 0), island(1, 2, 0);
  struct {
    const char* name;
    mw_vector a0, a1, b1;
    int side;
    const PktChain* chain;
    int type;
  } cases[] = {
      {"right turn side 1", {0, 0, 0}, {10, 0, 0}, {10, -10, 0}, 1, &boundary, 1},
      {"right turn side 2", {0, 0, 0}, {10, 0, 0}, {10, -10, 0}, 2, &boundary, 0},
      {"left turn side 2", {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, 2, &boundary, 1},
      {"straight on", {0, 0, 0}, {10, 0, 0}, {20, 0, 0}, 1, &boundary, 2},
      {"doubling back boundary", {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 1, &boundary, 1},
      {"doubling back island", {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 1, &island, 0},
  };
  for (const auto& c : cases) {
    PktSegment a(new PktLine(c.a0, c.a1), 0, 0), b(new PktLine(c.a1, c.b1), 0, 0);
    EXPECT_EQ(a.corner_type(b, c.side, *c.chain), c.type) << c.name;
  }
}

// Counters are held to the range of a signed byte, -128 to 127, and values inside it pass
// unchanged.
TEST(SegmentTest, CountersSaturate) {
  EXPECT_EQ(pkt_saturate_counter(300), 127);
  EXPECT_EQ(pkt_saturate_counter(-300), -128);
  EXPECT_EQ(pkt_saturate_counter(-5), -5);
}

}  // namespace
