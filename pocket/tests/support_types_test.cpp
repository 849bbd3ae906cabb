/*
 * Checks the small building blocks of the library by themselves: vectors, angle constants,
 * intervals, boxes, arc extents, the pointer list and the record pools. Most tests hand literal
 * values to a function and compare its answer with a tabled one, using exact equality where the
 * bits matter and a tolerance where trigonometry comes in. The point tolerance and the pool
 * tracking are process-wide state, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "pocket/mfr_lin_list.hpp"
#include "pocket/mw_types.hpp"

namespace {

TEST(VectorTest, UnitAndEqualityFollowTheTolerances) {
  // A length of 1e-11 counts as zero and gives the zero vector, while 2e-10 is still long enough
  // to be scaled to length 1.
  const mw_vector tiny = mw_vector::unit(1e-11, 0, 0);
  EXPECT_EQ(tiny.x, 0.0);
  const mw_vector small = mw_vector::unit(2e-10, 0, 0);
  EXPECT_DOUBLE_EQ(small.x, 1.0);

  const mw_vector a(0, 0, 0);
  EXPECT_TRUE(mw_vector::equals(a, mw_vector(0.9e-6, 0, 0)));
  // The comparison is strict: a difference of exactly the tolerance, 1e-6, already makes two
  // points unequal.
  EXPECT_FALSE(mw_vector::equals(a, mw_vector(1e-6, 0, 0)));
  EXPECT_FALSE(mw_vector::equals(a, mw_vector(0.9e-4, 0, 0)));
  // The tolerance is a global read by equals, so it must be restored or later tests would merge
  // points up to 1e-4 apart.
  const double saved = pkt_point_tol;
  pkt_point_tol = 1e-4;  // as while loops are closed
  EXPECT_TRUE(mw_vector::equals(a, mw_vector(0.9e-4, 0, 0)));
  pkt_point_tol = saved;
}

struct interval_case {
  mw_interval a, b;
  int overlaps;
};

// The library's angles are its own decimal values, not the nearest doubles to pi: offsets and
// scan directions depend on them bit for bit.
TEST(AngleConstants, AreTheDecimalValuesTheLibraryAlwaysUsed) {
  // Compared with EXPECT_EQ because a tolerance would hide a change of literal; pkt_pi lies about
  // 3e-15 below the double nearest to pi.
  const std::pair<double, double> constants[] = {
      {pkt_half_pi, 1.5707963267949}, {pkt_pi, 3.14159265358979},       {pkt_three_half_pi, 4.71238898038469},
      {pkt_two_pi, 6.28318530717958}, {pkt_three_pi, 9.42477796076937}, {pkt_four_pi, 12.56637061435916}};
  for (const auto& [constant, decimal] : constants) EXPECT_EQ(constant, decimal) << decimal;
  EXPECT_NE(pkt_pi, std::numbers::pi);
}

TEST(IntervalTest, OverlapTable) {
  // Kind 2 has a low bound and no high one, so from5 covers everything from 5 upwards.
  const mw_interval from5(2, 5.0, std::nullopt);
  const mw_interval empty;
  // Touching is judged with a tolerance: a gap of 0.5e-6 still overlaps and one of 2e-6 does not,
  // and 4.9999995 reaches from5 because it falls short by just 5e-7.
  const interval_case cases[] = {
      {{0, 1}, {1 + 0.5e-6, 2}, 1},
      {{0, 1}, {1 + 2e-6, 2}, 0},
      {from5, {0, 4.9999995}, 1},
      {from5, {0, 4}, 0},
      {{0, 4}, from5, 0},
      {empty, {0, 1}, 0},
      {empty, empty, 0},
      {mw_interval(4, std::nullopt, std::nullopt), mw_interval(3, std::nullopt, 2.0), 1},
      {mw_interval(3, std::nullopt, 2.0), {3, 4}, 0},
      {{2, 0}, {1, 1.5}, 1},  // constructed swapped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mw_interval::overlaps(c.a, c.b), c.overlaps)
        << "[" << c.a.low << "," << c.a.high << "] k" << c.a.kind << " vs [" << c.b.low << ","
        << c.b.high << "] k" << c.b.kind;
  }
}

// Kind 0 asks the constructor to work out the kind from the bounds present: both give 1 and are
// put in order, low alone 2, high alone 3, none 4.
TEST(IntervalTest, ConstructionFromPresentBounds) {
  const mw_interval both(0, 3.0, 1.0);
  EXPECT_EQ(both.kind, 1);
  EXPECT_EQ(both.low, 1.0);
  EXPECT_EQ(both.high, 3.0);
  const mw_interval low_only(0, 2.0, std::nullopt);
  EXPECT_EQ(low_only.kind, 2);
  EXPECT_EQ(low_only.high, 0.0);
  const mw_interval high_only(0, std::nullopt, 2.0);
  EXPECT_EQ(high_only.kind, 3);
  // An absent low reads 1.0 here while an absent high reads 0.0 above, so kind has to be looked at
  // before either bound is used.
  EXPECT_EQ(high_only.low, 1.0);
  const mw_interval none(0, std::nullopt, std::nullopt);
  EXPECT_EQ(none.kind, 4);
  // Kind 1 with a single value becomes the point interval [7, 7].
  const mw_interval one_value(1, 7.0, std::nullopt);
  EXPECT_EQ(one_value.low, 7.0);
  EXPECT_EQ(one_value.high, 7.0);
  const mw_interval kept(2, 3.0, 1.0);  // only kind 1 swaps
  EXPECT_EQ(kept.low, 3.0);
}

// A null box stands for no limit and overlaps even an empty box, whereas an empty box overlaps
// neither the unit box nor itself.
TEST(BoxTest, EmptyAndMissingBoxes) {
  const mw_box empty;
  const mw_box unit(mw_interval(0, 1), mw_interval(0, 1));
  EXPECT_EQ(mw_box::overlaps(&empty, &unit), 0);
  EXPECT_EQ(mw_box::overlaps(&empty, &empty), 0);
  EXPECT_EQ(mw_box::overlaps(nullptr, &empty), 1);
  EXPECT_EQ(mw_box::overlaps(&unit, nullptr), 1);
  EXPECT_EQ(mw_box::x_interval(nullptr).kind, 4);
}

// Direction 2 runs counter-clockwise from (1, 0) to (0, 1) and stays in the first quadrant.
// Direction 1 takes the other 270 degrees through (0, -1) and (-1, 0), which pulls both low bounds
// down to -1.
TEST(ArcExtentTest, QuarterArcBothWays) {
  double lx, ly, hx, hy;
  arc_extent_box({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 2, &lx, &ly, &hx, &hy);
  EXPECT_NEAR(lx, 0, 1e-12);
  EXPECT_NEAR(ly, 0, 1e-12);
  EXPECT_NEAR(hx, 1, 1e-12);
  EXPECT_NEAR(hy, 1, 1e-12);
  arc_extent_box({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, &lx, &ly, &hx, &hy);
  EXPECT_NEAR(lx, -1, 1e-12);
  EXPECT_NEAR(ly, -1, 1e-12);
  EXPECT_NEAR(hx, 1, 1e-12);
  EXPECT_NEAR(hy, 1, 1e-12);
}

// The arguments are the angle, the start, the end and the direction; 1.5 lies on the
// counter-clockwise way from 1.0 to 2.0 and so is off the clockwise one.
TEST(ArcExtentTest, EndAnglesCountInsideClockwiseOutsideCounterClockwise) {
  EXPECT_EQ(angle_in_sweep(1.0, 1.0, 0.5, 1), 1);
  EXPECT_EQ(angle_in_sweep(0.5, 1.0, 0.5, 1), 1);
  EXPECT_EQ(angle_in_sweep(1.0, 1.0, 2.0, 2), 0);
  EXPECT_EQ(angle_in_sweep(2.0, 1.0, 2.0, 2), 0);
  EXPECT_EQ(angle_in_sweep(1.5, 1.0, 2.0, 2), 1);
  EXPECT_EQ(angle_in_sweep(1.5, 1.0, 2.0, 1), 0);
}

TEST(LinListTest, StackQueueAndReversal) {
  MFR_Lin_List list;
  EXPECT_EQ(list.lin_pop(), nullptr);
  int items[6] = {0, 1, 2, 3, 4, 5};
  for (int& i : items) list.lin_append(&i);
  // Reversal changes how logical positions map to the physical chain, so a later append lands at
  // the physical head.
  list.lin_reverse();
  EXPECT_EQ(list.lin_item(0), &items[5]);
  list.lin_append(&items[0]);  // goes before the physical head
  EXPECT_EQ(list.head->item, &items[0]);
  list.lin_insert_at(&items[3], 0);  // logical start = physical tail
  EXPECT_EQ(list.tail->item, &items[3]);
  // Six items, one append and one insert make 8, so valid positions for removal are 0 to 7 and
  // position 8 returns 0.
  EXPECT_EQ(list.count, 8);
  EXPECT_EQ(list.lin_remove_at(8), 0);
  list.lin_insert_at(&items[1], 9);  // beyond count: nothing
  EXPECT_EQ(list.count, 8);
  list.lin_clear();
  // Clearing drops the items but keeps the reversed flag, so a reused list still runs backwards.
  EXPECT_EQ(list.reversed, 1);
  EXPECT_EQ(list.count, 0);
}

TEST(LinListTest, ItemsKeepTheirLogicalOrderThroughEdits) {
  MFR_Lin_List list;
  int items[10];
  for (int& i : items) list.lin_append(&i);
  EXPECT_EQ(list.lin_item(6), &items[6]);
  EXPECT_EQ(list.lin_item(0), &items[0]);
  EXPECT_EQ(list.lin_remove_item(&items[4]), 1);
  EXPECT_EQ(list.lin_item(4), &items[5]);
  list.lin_insert_at(&items[4], 4);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(list.lin_item(i), &items[i]);
  // The search begins at start and writes the found position back; from 7 it no longer reaches
  // item 1, which lies before it.
  int start = 3;
  EXPECT_EQ(list.lin_find(&items[7], &start), 1);
  EXPECT_EQ(start, 7);
  EXPECT_EQ(list.lin_find(&items[1], &start), 0);
  EXPECT_EQ(list.lin_pop(), &items[9]);
  EXPECT_EQ(list.lin_item(8), &items[8]);
  MFR_Lin_List from_base(items, 10, sizeof(int), 0);
  EXPECT_EQ(from_base.lin_item(3), &items[3]);
}

// The sort passes pointers to the slots that hold the item pointers, hence the double dereference.
int by_value(const void* a, const void* b) {
  const int x = **static_cast<int* const*>(a), y = **static_cast<int* const*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Not transitive: everything within 2 of each other counts as equal.
int loosely(const void* a, const void* b) {
  const int x = **static_cast<int* const*>(a), y = **static_cast<int* const*>(b);
  return y - x > 2 ? -1 : x - y > 2 ? 1 : 0;
}

TEST(LinListTest, SortKeepsEveryItemWhateverTheComparator) {
  int values[40];
  MFR_Lin_List list;
  for (int i = 0; i < 40; ++i) {
    // The remainders repeat after 23 items, so the list holds equal values at different addresses.
    values[i] = (i * 17) % 23;
    list.lin_append(&values[i]);
  }
  sort_lin_list(list, by_value);
  for (int i = 1; i < 40; ++i) EXPECT_LE(*lin_at<int>(list, i - 1), *lin_at<int>(list, i));
  sort_lin_list(list, loosely);
  ASSERT_EQ(list.count, 40);
  // Items are counted by address, not value, so a lost item or one listed twice shows even among
  // equal values. With loosely, 0 equals 2 and 2 equals 4 yet 0 sorts before 4, so no order is
  // checked, just completeness.
  int seen[40] = {};
  for (int i = 0; i < 40; ++i) ++seen[lin_at<int>(list, i) - values];
  for (int n : seen) EXPECT_EQ(n, 1);
}

TEST(PoolTest, FreedElementsComeBackFirstAndDoubleFreesAreSeen) {
  pkt_pool_set_tracking(true);
  const long before = pkt_pool_live("mw_position");
  auto* p = new mw_position(1, 2, 3);
  EXPECT_EQ(pkt_pool_live("mw_position"), before + 1);
  delete p;
  EXPECT_EQ(pkt_pool_live("mw_position"), before);
  auto* q = new mw_position(0, 0, 0);
  // The pool hands back the record freed last, so q gets the address p had.
  EXPECT_EQ(static_cast<void*>(q), static_cast<void*>(p));
  delete q;
  EXPECT_EQ(pkt_pool_double_frees(), 0);
  // The repeated free is counted but must leave the live count unchanged.
  named_pool_free(mw_position::pool(), q);  // a second free of the same record
  EXPECT_EQ(pkt_pool_double_frees(), 1);
  EXPECT_EQ(pkt_pool_live("mw_position"), before);
  pkt_pool_set_tracking(false);
}

// The names are looked up without this test allocating any of the types, so registration may not
// wait for a first allocation here.
TEST(PoolTest, LibraryPoolsAreRegisteredAtStart) {
  for (const char* name : {"PktSegment", "PktLine", "PktArc", "PktCircle", "PktChain",
                           "MFR_Lin_List", "MFR_Lin_Node", "mw_position", "IntersectionPoint",
                           "PktCurve", "Toolpath", "mw_box"})
    EXPECT_NE(pkt_pool_find(name), nullptr) << name;
}

}  // namespace
