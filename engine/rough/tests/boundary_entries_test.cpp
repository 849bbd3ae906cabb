/*
 * Drives kez_profile_from_points through a fake point source and checks the wire it builds:
 * scaling, repeated points, closing, and what comes back when points are absent or run out. Each
 * listed_points registers itself for its own scope, and its public fields can be changed between
 * calls to give the next call other input.
 */
#include "engine/rough/boundary_entries.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/position.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/wire.hpp"

namespace {

// The frame's boundary hooks for a test: a list of points, and the index from which the point hook
// fails.
class listed_points final : public boundary_point_source {
 public:
  // The source is registered by address, so the object has to stay in place until its destructor
  // puts the previous source back.
  explicit listed_points(std::vector<fm_position> p) : points(std::move(p)) { previous_ = install_boundary_point_source(this); }
  ~listed_points() { install_boundary_point_source(previous_); }
  // An override from -1000 up is reported as it is, which lets a test return -3; the default
  // -99999 falls below that and gives the list's size.
  std::int16_t point_count(int* count) override {
    *count = count_override >= -1000 ? count_override : static_cast<int>(points.size());
    return 1;
  }
  std::int16_t point(int index, double p[3]) override {
    if (index >= failing_from || index >= static_cast<int>(points.size())) return 0;
    p[0] = points[index].x, p[1] = points[index].y, p[2] = points[index].z;
    return 1;
  }
  std::vector<fm_position> points;
  int count_override = -99999;
  int failing_from = 1 << 30;

 private:
  boundary_point_source* previous_;
};

TEST(BoundaryEntries, NoPointsLeaveOutUntouched) {
  // A made-up address that is only compared, never dereferenced: a write to out, even of null,
  // would show.
  kez_wire* stale = reinterpret_cast<kez_wire*>(0x10);
  kez_wire* out = stale;
  EXPECT_EQ(kez_profile_from_points(1.0, &out), 0);  // no hooks installed
  EXPECT_EQ(out, stale);
  listed_points none({});
  EXPECT_EQ(kez_profile_from_points(1.0, &out), 0);
  EXPECT_EQ(out, stale);
  none.count_override = -3;
  EXPECT_EQ(kez_profile_from_points(1.0, &out), 0);
  EXPECT_EQ(out, stale);
}

TEST(BoundaryEntries, OnePointGivesAnEmptyWire) {
  listed_points one({{1, 2, 3}});
  kez_wire* out = nullptr;
  ASSERT_EQ(kez_profile_from_points(1.0, &out), 1);
  ASSERT_NE(out, nullptr);
  // A lone point adds no node, although two points give a count of 2.
  EXPECT_EQ(out->count, 0);
  delete out;
}

TEST(BoundaryEntries, PointsAreScaledAndTheWireIsClosedOnlyWhenTheLastRepeatsTheFirst) {
  listed_points closed({{0, 0, 1}, {10, 0, 1}, {10, 5, 1}, {10, 5, 1}, {0, 0, 1}});
  kez_wire* out = nullptr;
  ASSERT_EQ(kez_profile_from_points(2.0, &out), 1);
  const std::vector<xyz> nodes = wire_points(*out);
  ASSERT_EQ(nodes.size(), 4u);  // the repeated point is skipped
  EXPECT_EQ(nodes[1].x, 20.0);
  EXPECT_EQ(nodes[2].y, 10.0);
  EXPECT_EQ(nodes[0].z, 2.0);
  EXPECT_EQ(out->is_closed(), 1);
  delete out;
  // Without the final (0, 0, 1) the list ends at (10, 5, 1), so the wire stays open.
  closed.points.pop_back();
  ASSERT_EQ(kez_profile_from_points(1.0, &out), 1);
  EXPECT_EQ(out->is_closed(), 0);
  delete out;
}

TEST(BoundaryEntries, APointTheFrameCannotGiveEndsTheWire) {
  listed_points points({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 0, 0}});
  // Indices 0 and 1 succeed and 2 fails: the call still returns 1, with the two nodes read so far.
  points.failing_from = 2;
  kez_wire* out = nullptr;
  ASSERT_EQ(kez_profile_from_points(1.0, &out), 1);
  EXPECT_EQ(out->count, 2);
  delete out;
  // Failing at the very first point still returns 1 and an empty wire, which the test has to
  // delete.
  points.failing_from = 0;
  ASSERT_EQ(kez_profile_from_points(1.0, &out), 1);
  EXPECT_EQ(out->count, 0);
  delete out;
}

}  // namespace
