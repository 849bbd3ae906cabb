// Toolpath regions: construction from uncleared pool memory, restarts near the previous end, the
// order of child regions along the parent, the nearest-first orders of zig-zag regions with their
// tie rules, drill points, and deletion that gives every record back to its pool.
#include "engine/rough/toolpath_region.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/drill_points.hpp"
#include "engine/rough/profile_marks.hpp"

namespace {

xyz first_of(const kez_profile* p) { return {p->head->x, p->head->y, p->head->z}; }

// Points are compared as text so that a failed expectation prints both of them.
std::string text(const xyz& p) { return point_list_text({p}); }

// Elements of a pool that are handed out.
int in_use(named_pool& pool) {
  // Capacity less the free elements, so the figure stays right when a pool grows by a block: 2
  // blocks of 100 with 150 free give 50 in use.
  return named_pool_block_count(pool) * named_pool_elements_per_block(pool.record->element_size) -
         named_pool_free_count(pool);
}

// The next record of type T made from memory that was filled with junk.
template <class T>
void fill_next_with_junk() {
  // This relies on the pool handing the element just freed to the next allocation, so each call
  // stands directly before the new it is meant for. The fill is non-zero, so a pointer or count
  // that a constructor forgets to set shows up as neither null nor 0.
  void* memory = named_pool_alloc(T::pool());
  std::memset(memory, 0xAB, sizeof(T));
  named_pool_free(T::pool(), memory);
}

TEST(ToolpathRegions, RecordsStartCleanFromUnclearedPoolMemory) {
  fill_next_with_junk<kez_toolpath_region>();
  auto* base = new kez_toolpath_region();
  EXPECT_EQ(base->closed_profiles, nullptr);
  EXPECT_EQ(base->contours, nullptr);
  EXPECT_EQ(base->profile_count(), 0);
  fm_position none;
  // A region without contours has no last point and reports that by returning 0.
  EXPECT_EQ(base->last_point(none), 0);
  delete base;

  fill_next_with_junk<kez_spiral_toolpath_region>();
  auto* spiral = new kez_spiral_toolpath_region();
  EXPECT_EQ(spiral->closed_profiles, nullptr);
  EXPECT_EQ(spiral->contours, nullptr);
  EXPECT_EQ(spiral->child_regions, nullptr);
  EXPECT_EQ(spiral->key_points, nullptr);
  EXPECT_EQ(spiral->bridge.x, 0.0);
  EXPECT_EQ(spiral->bridge.y, 0.0);
  EXPECT_EQ(spiral->bridge.z, 0.0);
  delete spiral;

  fill_next_with_junk<kez_zigzag_toolpath_region>();
  auto* zigzag = new kez_zigzag_toolpath_region();
  EXPECT_EQ(zigzag->strokes, nullptr);
  EXPECT_EQ(zigzag->closed_profiles, nullptr);
  EXPECT_EQ(zigzag->contours, nullptr);
  delete zigzag;

  fill_next_with_junk<kez_key_point>();
  auto* key = new kez_key_point(1, 2, 3);
  EXPECT_EQ(key->length, 0.0);
  delete key;
  fill_next_with_junk<kez_drill_point>();
  auto* drill = new kez_drill_point(1, 2, 3);
  EXPECT_EQ(drill->used, 0);
  delete drill;
}

TEST(ToolpathRegions, DeletingASpiralRegionGivesEveryRecordBack) {
  // One pool for each kind of record the tree below uses, so a leak is reported under the name of
  // its pool.
  named_pool* pools[] = {&kez_spiral_toolpath_region::pool(), &kez_key_point::pool(), &kez_profile::pool(),
                         &MCX_Lin_List::pool(), &MCX_Lin_Node::pool(), &kez_coords::pool()};
  std::vector<int> before;
  for (named_pool* p : pools) before.push_back(in_use(*p));
  // Three levels deep: a square of 30 holds squares of 10 at x 2 and 16, and each of these holds a
  // square of 2. Only the top is deleted, so the counts match again only if deletion reaches the
  // grandchildren, their contours and the key points.
  auto* top = new kez_spiral_toolpath_region();
  top->add_contour(make_profile(square_points(0, 0, 30)));
  for (int k = 0; k < 2; ++k) {
    auto* child = new kez_spiral_toolpath_region();
    child->add_contour(make_profile(square_points(2 + 14 * k, 2, 10)));
    top->add_child_region(child);
    top->add_key_point(new kez_key_point(2 + 14 * k, 2, 0));
    auto* grandchild = new kez_spiral_toolpath_region();
    grandchild->add_contour(make_profile(square_points(4 + 14 * k, 4, 2)));
    child->add_child_region(grandchild);
    child->add_key_point(new kez_key_point(4 + 14 * k, 4, 0));
  }
  delete top;
  for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(in_use(*pools[k]), before[k]) << pools[k]->record->name;
}

TEST(ToolpathRegions, DeletingAZigzagRegionKeepsItsStrokesAndClosedProfiles) {
  kez_profile* stroke = make_profile({{0, 0}, {5, 0}});
  kez_profile* closed = make_profile(square_points(0, 0, 5));
  auto* region = new kez_zigzag_toolpath_region();
  MCX_Lin_List* strokes = new MCX_Lin_List();
  MCX_Lin_List* profiles = new MCX_Lin_List();
  lin_append(strokes, stroke);
  lin_append(profiles, closed);
  region->add_strokes(strokes);
  region->add_closed_profiles(profiles);
  // Adding empties the caller's lists, but the list records themselves stay the caller's and are
  // destroyed at the end.
  EXPECT_EQ(strokes->count, 0);
  EXPECT_EQ(profiles->count, 0);
  // One stroke and one closed profile give 1, so the two kinds are not added together.
  EXPECT_EQ(region->profile_count(), 1);
  region->add_contour(make_profile(square_points(1, 1, 2)));
  // Counted after the contour is added, so that deleting the region must lower it by exactly one.
  const int profiles_before = in_use(kez_profile::pool());
  delete region;
  EXPECT_EQ(in_use(kez_profile::pool()), profiles_before - 1);  // only the contour it owned
  // Both profiles are still readable after the region is gone: two points for the stroke, and five
  // for the square, whose first point is repeated to close it.
  EXPECT_EQ(stroke->count, 2);
  EXPECT_EQ(closed->count, 5);
  delete stroke;
  delete closed;
  lin_destroy(strokes);
  lin_destroy(profiles);
}

TEST(ToolpathRegions, ContoursRestartNearWhereTheLastOneEnded) {
  kez_spiral_toolpath_region region;
  // Nested squares 0..20, 2..18 and 4..16, all at z 5. A closed contour ends where it starts, so
  // the start chosen for one is the point the next is measured from.
  region.add_contour(make_profile(square_points(0, 0, 20, 5)));
  region.add_contour(make_profile(square_points(2, 2, 16, 5)));
  kez_profile* entered = make_profile(square_points(4, 4, 12, 5));
  mark_profile_entered(*entered);
  region.add_contour(entered);
  auto* child = new kez_spiral_toolpath_region();
  child->bridge = fm_position(8, 6, 5);
  child->add_contour(make_profile({{8, 6, 5}, {10, 6, 5}, {10, 8, 5}, {8, 8, 5}, {8, 6, 5}}));
  child->add_contour(make_profile(square_points(8.5, 6.5, 1, 5)));
  region.add_child_region(child);

  fm_position s(25, 22, 0);
  // From (25, 22) both perpendicular feet fall beyond the ends of the edges, so the corner (20,
  // 20) is nearest, and from there (18, 18). The point is passed by reference and comes back as
  // the end of the child's last contour, with that contour's z in place of the 0 it started with.
  region.restart_contours(s, 0);
  EXPECT_EQ(text(first_of(region.contour_at(0))), text({20, 20, 5}));  // the vertex nearest to s
  EXPECT_EQ(text(first_of(region.contour_at(1))), text({18, 18, 5}));  // nearest to the first's end
  EXPECT_EQ(text(first_of(region.contour_at(2))), text({4, 4, 5}));    // entered: as it was
  EXPECT_EQ(text(first_of(child->contour_at(0))), text({8, 6, 5}));    // the bridge point
  EXPECT_EQ(text(first_of(child->contour_at(1))), text({8.5, 6.5, 5})); // nearest to (8, 6)
  EXPECT_EQ(text({s.x, s.y, s.z}), text({8.5, 6.5, 5}));

  // With from_second the first contour keeps its start; a perpendicular foot nearer than every
  // vertex becomes the start. A region list carries the point from region to region.
  kez_toolpath_region plain;
  // The first square keeps its start (0, 0), though t lies beside its edge x = 0. From (0, 0) the
  // foot (20, 0) on the second contour is 20 away and its corners (20, -5) and (20, 5) about 20.6,
  // so the foot wins.
  plain.add_contour(make_profile(square_points(0, 0, 10, 1)));
  plain.add_contour(make_profile({{20, -5, 1}, {30, -5, 1}, {30, 5, 1}, {20, 5, 1}, {20, -5, 1}}));
  fm_position t(-5, 5, 0);
  plain.restart_contours(t, 1);
  EXPECT_EQ(text(first_of(plain.contour_at(0))), text({0, 0, 1}));
  EXPECT_EQ(text(first_of(plain.contour_at(1))), text({20, 0, 1}));
  // The foot was not a vertex, so it was inserted: five points became six.
  EXPECT_EQ(plain.contour_at(1)->count, 6);
  MCX_Lin_List* list = new MCX_Lin_List();
  // The region lives on the stack; destroying the list later frees the list and leaves the region
  // alone.
  lin_append(list, &plain);
  fm_position u(25, -5, 0);
  restart_region_list(list, nullptr, u);
  // Here the first contour moves as well. From (25, -5) the foot on the square's edge x = 10 is
  // (10, 0), its corner, and from there (20, 0) is nearest, by now a vertex of the second contour.
  // That end is what u carries out of the list.
  EXPECT_EQ(text(first_of(plain.contour_at(0))), text({10, 0, 1}));
  EXPECT_EQ(text(first_of(plain.contour_at(1))), text({20, 0, 1}));
  EXPECT_EQ(text({u.x, u.y, u.z}), text({20, 0, 1}));
  lin_destroy(list);
}

}  // namespace
