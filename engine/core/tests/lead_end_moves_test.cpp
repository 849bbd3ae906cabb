#include "engine/core/lead_end_moves.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/end_moves.hpp"
#include "engine/core/tests/lead_test_clearance.hpp"

namespace {

struct test_point {
  double x;
  int point_class;
};

// A toolpath of segments whose points lie along x at z 3, each with its class.
fm_toolpath* toolpath_of(const std::vector<std::vector<test_point>>& segments) {
  auto* t = new fm_toolpath;
  for (const auto& points : segments) {
    auto* s = new toolpath_seg;
    for (const test_point& p : points) append_lead_point(s, fm_position(p.x, 0, 3), p.point_class);
    t->add_segment(s);
  }
  return t;
}

// The x and class of every point, segment by segment.
std::vector<std::vector<test_point>> contents(const fm_toolpath* t) {
  std::vector<std::vector<test_point>> out;
  for (int s = 0; s < t->segment_count(); ++s) {
    out.emplace_back();
    const toolpath_seg* segment = t->segment_at(s);
    for (int i = 0; i < segment->count(); ++i)
      out.back().push_back({location_point(segment->at(i)).x, segment->at(i)->point_class()});
  }
  return out;
}

void expect_contents(const fm_toolpath* t, const std::vector<std::vector<test_point>>& expected) {
  const auto got = contents(t);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t s = 0; s < got.size(); ++s) {
    ASSERT_EQ(got[s].size(), expected[s].size()) << "segment " << s;
    for (size_t i = 0; i < got[s].size(); ++i) {
      EXPECT_EQ(got[s][i].x, expected[s][i].x) << "segment " << s << " point " << i;
      EXPECT_EQ(got[s][i].point_class, expected[s][i].point_class) << "segment " << s << " point " << i;
    }
  }
}

void free_toolpath(fm_toolpath* t) {
  t->free_segments();
  delete t;
}

TEST(LeadTrimming, KeepsTheCutBetweenItsFirstAndLastCuttingPoints) {
  struct trim_case {
    std::vector<std::vector<test_point>> before, after;
  };
  const trim_case cases[] = {
      // Points above the start and up are trimmed, and so is a cut that directly follows class 3.
      {{{{1, 3}, {2, 0}, {3, 0}}, {{4, 0}, {5, 2}, {6, 1}}}, {{{3, 0}}, {{4, 0}, {5, 2}}}},
      // Across a segment border; the segment before goes, the one after the cut too.
      {{{{1, 1}, {2, 3}}, {{3, 0}, {4, 0}, {5, 7}}, {{6, 2}}}, {{{4, 0}, {5, 7}}}},
      // The very first point may be a cut.
      {{{{1, 0}, {2, 0}}}, {{{1, 0}, {2, 0}}}},
      // Without any cutting point only the first point stays.
      {{{{1, 2}, {2, 3}}, {{3, 1}}}, {{{1, 2}}}},
  };
  for (const auto& c : cases) {
    fm_toolpath* t = toolpath_of(c.before);
    trim_toolpath_head(t);
    trim_toolpath_tail(t);
    expect_contents(t, c.after);
    free_toolpath(t);
  }
}

class LeadEndMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    lead.start_point.set(0, 0, 60);
    lead.start_engage_distance = lead.end_engage_distance = 2;
    lead.clearance_height = 50;
    lead.arc_tolerance = 0.01;
  }
  kez_lead lead;
  test_clearance floor;
};

TEST_F(LeadEndMoves, ToolAxisLeadsInAndOut) {
  fm_toolpath* t = toolpath_of({{{8, 1}, {10, 0}, {20, 0}}});
  add_end_moves(t, &lead, floor);
  // The start point at the clearance height, then straight down to 2 above F = (10, 0, 3).
  expect_contents(t, {{{0, 2}, {10, 3}, {10, 4}}, {{10, 0}, {20, 5}}, {{20, 1}, {20, 2}}});
  EXPECT_EQ(location_point(t->segment_at(0)->at(0)).z, 60);
  EXPECT_EQ(location_point(t->segment_at(0)->at(1)).z, 50);
  EXPECT_EQ(location_point(t->segment_at(0)->at(2)).z, 5);
  EXPECT_EQ(location_point(t->segment_at(2)->at(0)).z, 5);
  EXPECT_EQ(location_point(t->segment_at(2)->at(1)).z, 50);
  free_toolpath(t);
}

TEST_F(LeadEndMoves, CircularLeadDropsOverTheArcsFirstNode) {
  lead.type = KEZ_CIRCULAR_ENGAGE;
  lead.start_engage_radius = lead.end_engage_radius = 5;
  lead.start_engage_angle = lead.end_engage_angle = 90;
  fm_toolpath* t = toolpath_of({{{10, 0}, {20, 0}}});
  add_end_moves(t, &lead, floor);
  ASSERT_EQ(t->segment_count(), 3);
  const toolpath_seg* in = t->segment_at(0);
  ASSERT_EQ(in->count(), 1 + 1 + 17 + 1);
  const fm_position over = location_point(in->at(1));
  EXPECT_NEAR(over.x, 5, 1e-9);
  EXPECT_EQ(over.z, 50);
  EXPECT_NEAR(location_point(in->at(2)).z, 8, 1e-9);  // the arc's top: 5 above F (z 3)
  EXPECT_EQ(in->at(in->count() - 1)->point_class(), kez_class_cut);
  const toolpath_seg* out = t->segment_at(2);
  EXPECT_NEAR(location_point(out->at(out->count() - 2)).x, 25, 1e-9);
  free_toolpath(t);
}

TEST_F(LeadEndMoves, RoughingTypesAddOnlyTheStartPointAndAnEmptyLeadOut) {
  for (int type = 4; type <= 7; ++type) {
    lead.type = type;
    fm_toolpath* t = toolpath_of({{{10, 0}, {20, 0}}});
    add_end_moves(t, &lead, floor);
    expect_contents(t, {{{0, 2}}, {{10, 0}, {20, 0}}, {}});
    free_toolpath(t);
  }
}

TEST_F(LeadEndMoves, ToolpathWithoutSegments) {
  fm_toolpath* t = toolpath_of({});
  add_end_moves(t, &lead, floor);
  expect_contents(t, {{{0, 2}}, {}});
  free_toolpath(t);
  add_end_moves(nullptr, &lead, floor);
  t = toolpath_of({{{10, 0}}});
  add_end_moves(t, nullptr, floor);
  expect_contents(t, {{{10, 0}}});
  free_toolpath(t);
}

}  // namespace
