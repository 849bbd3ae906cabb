/*
 * Checks a growing list whose positions count from 1 and whose len is one past the last position,
 * so an empty list has len 1. A flag array beside the items tells filled positions from gaps, and
 * get answers null for a gap. The capacity grows by a fixed step while the storage behind it,
 * room, grows faster. A test heap makes chosen allocations fail and counts live blocks, which
 * shows that failures lose no items and leak nothing.
 */
#include "platform/host/list.hpp"

#include <gtest/gtest.h>

namespace {

struct Point {
  double x, y, z;
};

// A heap that fails the n-th allocation from now (0: never).
struct FlakyHeap {
  static inline int fail_at = 0;
  static inline int live = 0;
  static inline int allocations = 0;
  static void* allocate(std::size_t bytes) {
    // Counts down and fails once: with fail_at 2 the next call succeeds, the second returns null,
    // and later ones succeed again because the counter rests at 0.
    if (fail_at > 0 && --fail_at == 0) return nullptr;
    ++live;
    ++allocations;
    // malloc(0) may return null, which would look like a failed allocation, so at least one byte
    // is asked for.
    return std::malloc(bytes ? bytes : 1);
  }
  static void release(void* block) {
    --live;
    std::free(block);
  }
};

using FlakyList = List<uint32_t, FlakyHeap>;

TEST(List, EmptyListHasNoValidPosition) {
  List<uint32_t> list(10);
  EXPECT_EQ(list.len, 1u);
  EXPECT_EQ(list.positions(), 0u);
  EXPECT_FALSE(list.valid(0));
  EXPECT_FALSE(list.valid(1));
  EXPECT_EQ(list.get(1), nullptr);
}

TEST(List, GrowsByStepOrStraightToPosition) {
  struct Case {
    uint32_t start, grow_by, filled, position, capacity_after;
  } cases[] = {{10, 10, 10, 11, 20}, {20, 10, 1, 45, 45}, {10, 10, 9, 10, 10}, {0, 0, 0, 3, 3}};
  for (const Case& c : cases) {
    List<uint32_t> list(c.start);
    list.grow = c.grow_by;
    for (uint32_t p = 1; p <= c.filled; ++p) list.append(p);
    ASSERT_TRUE(list.set(c.position, 99));
    EXPECT_EQ(list.capacity, c.capacity_after) << c.position;
    EXPECT_EQ(list.len, c.position + 1);
    EXPECT_EQ(*list.get(c.position), 99u);
    // With nothing filled, position 1 is a gap and get would return null.
    if (c.filled) {
      EXPECT_EQ(*list.get(1), 1u);
    }
  }
}

TEST(List, StorageGrowsGeometricallyWhileTheCapacityKeepsItsStep) {
  FlakyHeap::fail_at = 0;
  {
    FlakyList list(10);
    FlakyHeap::allocations = 0;
    uint32_t copies = 0, last_room = list.room;
    for (uint32_t p = 1; p <= 100000; ++p) {
      ASSERT_TRUE(list.append(p));
      // Rounds up to the next ten: position 10 gives 10, position 11 gives 20.
      ASSERT_EQ(list.capacity, (p + 9) / 10 * 10) << p;  // the visible rule: steps of 10
      ASSERT_GE(list.room, list.capacity);
      if (list.room != last_room) ++copies, last_room = list.room;
    }
    EXPECT_LE(copies, 14u);  // 10 doubled 14 times passes 100000
    // Each growth allocates two blocks, one for the items and one for the flags.
    EXPECT_EQ(FlakyHeap::allocations, int(2 * copies));
    for (uint32_t p = 1; p <= 100000; p += 997) EXPECT_EQ(*list.get(p), p);
    EXPECT_EQ(list.get(100001), nullptr);
    // Positions between the capacity and the room stay empty when the capacity reaches them.
    ASSERT_TRUE(list.set(list.room, 7));
    for (uint32_t p = 100001; p < list.room; ++p) ASSERT_EQ(list.get(p), nullptr) << p;
  }
  // Checked after the inner block, since the list frees its storage only when it goes out of
  // scope.
  EXPECT_EQ(FlakyHeap::live, 0);
}

TEST(List, GapsHoldNoItem) {
  List<Point> list(20);
  ASSERT_TRUE(list.set(45, Point{1, 2, 3}));
  EXPECT_EQ(list.capacity, 45u);
  for (uint32_t p = 1; p < 45; ++p) EXPECT_EQ(list.get(p), nullptr) << p;
  EXPECT_TRUE(list.valid(44));
  EXPECT_DOUBLE_EQ(list.get(45)->z, 3);

  List<uint32_t> small(10);
  small.set(5, 7);
  EXPECT_EQ(small.len, 6u);
  EXPECT_EQ(small.get(3), nullptr);
  // Position 0 is refused, and the refusal leaves len as it was.
  EXPECT_FALSE(small.set(0, 1));
  EXPECT_EQ(small.len, 6u);
}

TEST(List, CopyKeepsShapeAndFlags) {
  List<uint32_t> source(4);
  source.grow = 3;
  source.set(2, 20);
  source.set(6, 60);
  List<uint32_t> copy(1);
  copy = source;
  EXPECT_EQ(copy.capacity, source.capacity);
  EXPECT_EQ(copy.grow, 3u);
  // The last filled position is 6, so len is 7; the gaps are copied as gaps.
  EXPECT_EQ(copy.len, 7u);
  EXPECT_EQ(copy.get(1), nullptr);
  EXPECT_EQ(*copy.get(2), 20u);
  EXPECT_EQ(*copy.get(6), 60u);
  source.set(2, 21);
  EXPECT_EQ(*copy.get(2), 20u);  // deep copy

  List<uint32_t> constructed(source);
  EXPECT_EQ(*constructed.get(6), 60u);
}

TEST(List, SelfAssignmentKeepsItems) {
  List<uint32_t> list(2);
  list.append(5);
  list.append(6);
  list.append(7);
  List<uint32_t>& same = list;
  // The list has already grown past its first capacity of 2. An assignment that freed its own
  // storage before copying would lose the items here.
  list = same;
  EXPECT_EQ(list.len, 4u);
  EXPECT_EQ(*list.get(3), 7u);
}

TEST(List, FailedGrowthLeavesListUnchanged) {
  for (int which : {1, 2}) {  // the item array, then the flag array
    FlakyHeap::fail_at = 0;
    {
      FlakyList list(2);
      list.append(1);
      list.append(2);
      FlakyHeap::fail_at = which;
      EXPECT_FALSE(list.append(3));
      EXPECT_EQ(list.capacity, 2u);
      // The two items are still there: len is 3 and the third position was not taken. Once the
      // heap works again, the same append succeeds.
      EXPECT_EQ(list.len, 3u);
      EXPECT_EQ(*list.get(2), 2u);
      FlakyHeap::fail_at = 0;
      EXPECT_TRUE(list.append(3));
    }
    EXPECT_EQ(FlakyHeap::live, 0) << which;
  }
}

TEST(List, FailedCopyIsHostAssertion) {
  struct Case {
    int which;
    // The line the assertion reports tells which allocation failed: 107 for the first, 108 for the
    // second.
    int line;
  } cases[] = {{1, 107}, {2, 108}};
  for (const Case& c : cases) {
    FlakyHeap::fail_at = 0;
    {
      FlakyList source(3), target(1);
      source.append(4);
      FlakyHeap::fail_at = c.which;
      try {
        target = source;
        ADD_FAILURE() << "assign returned";
      } catch (const HostAssertion& failure) {
        EXPECT_EQ(failure.file(), "list");
        EXPECT_EQ(failure.line(), c.line);
      }
      FlakyHeap::fail_at = 0;
    }
    // The unfinished copy must still be destructible: both lists are gone here and no block may
    // remain.
    EXPECT_EQ(FlakyHeap::live, 0);
  }
}

TEST(List, ClearDropsItems) {
  List<uint32_t> list(3);
  list.append(1);
  list.append(2);
  list.clear();
  EXPECT_EQ(list.len, 1u);
  EXPECT_EQ(list.get(1), nullptr);
  // After clear the next append starts again at position 1.
  list.append(9);
  EXPECT_EQ(*list.get(1), 9u);
}

}  // namespace
