/*
 * Grows spiral regions over a nesting tree with a stack of tasks, one for each contour whose
 * children are still to be placed. Each step looks at the top task and either pops it, moves it to
 * its next phase or pushes a child, so a child's whole subtree is finished before its parent
 * resumes. A task's bridged flags carry over from phase to phase, which keeps a child placed by a
 * bridge from being placed again.
 */
#include "engine/rough/contour_tree_regions.hpp"

#include "engine/rough/inner_offset.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_list_items.hpp"
#include "engine/rough/spiral_bridge.hpp"

namespace {

// A contour with fewer than two children ends in start. With several, child_bridges is skipped
// when bridges attached no child region, as there would be nothing to bridge from.
enum class grow_phase { start, bridges, child_bridges, own_regions };

struct grow_task {
  kez_profile* contour;
  kez_spiral_toolpath_region* region;
  grow_phase phase = grow_phase::start;
  // The child index at which the phase resumes; it returns to 0 when the phase changes, because
  // the next phase scans the children again.
  int next = 0;
  std::vector<bool> bridged;
};

struct grow_walk {
  const kez_rough_mthd_var* rough;
  MCX_Lin_List* regions;
  std::vector<grow_task> stack;

  // Pushing can reallocate the stack, so a grow_task reference held by the caller is invalid after
  // this call.
  void grow(kez_profile* contour, kez_spiral_toolpath_region* region) {
    grow_task task{contour, region, grow_phase::start, 0, {}};
    stack.push_back(task);
  }
};

int child_count(const kez_profile& p) { return p.children != nullptr ? p.children->count : 0; }

// Deletes the profile and every profile nested in it.
void delete_subtree(kez_profile* top) {
  std::vector<kez_profile*> waiting{top};
  while (!waiting.empty()) {
    kez_profile* p = waiting.back();
    waiting.pop_back();
    // The children are queued before p is deleted, as its list cannot be read afterwards.
    for (int i = 0; i < child_count(*p); ++i) waiting.push_back(profile_at(p->children, i));
    delete p;
  }
}

// The key point is taken from the child's bridge, so the bridge must be filled in before this
// call.
void key_point_for(kez_spiral_toolpath_region* parent, kez_spiral_toolpath_region* child) {
  parent->add_child_region(child);
  parent->add_key_point(new kez_key_point(child->bridge.x, child->bridge.y, child->bridge.z));
}

void start(grow_walk& walk, std::size_t index) {
  grow_task& task = walk.stack[index];
  const int n = child_count(*task.contour);
  if (n == 0) {
    walk.stack.pop_back();
    return;
  }
  if (n > 1) {
    task.bridged.assign(static_cast<std::size_t>(n), false);
    task.phase = grow_phase::bridges;
    return;
  }
  // What is needed is copied out first, since the pop ends the task's life. Popping before growing
  // also keeps a long chain of single children from deepening the stack.
  kez_profile* parent = task.contour;
  kez_profile* child = profile_at(parent->children, 0);
  kez_spiral_toolpath_region* region = task.region;
  walk.stack.pop_back();
  if (!ring_shrinks(*child, parent->box_xy().area_xy())) {
    // Taken off the parent's list before deletion, so that the list keeps no pointer to a freed
    // profile.
    lin_remove_at(parent->children, 0);
    delete_subtree(child);
    return;
  }
  orient_counter_clockwise(*child);
  region->add_contour(child);
  walk.grow(child, region);
}

// The children that no bridge took start regions of their own.
void own_regions(grow_walk& walk, std::size_t index) {
  grow_task& task = walk.stack[index];
  const int n = child_count(*task.contour);
  while (task.next < n && task.bridged[static_cast<std::size_t>(task.next)]) ++task.next;
  // With three children and bridged = {true, false, true}, next stops at 1 and child 1 gets a
  // region; on resuming, next runs past 2 to 3 and the task is popped.
  if (task.next >= n) {
    walk.stack.pop_back();
    return;
  }
  kez_profile* child = profile_at(task.contour->children, task.next);
  // Marked and advanced before grow, which may move the task in memory.
  task.bridged[static_cast<std::size_t>(task.next++)] = true;
  auto* region = new kez_spiral_toolpath_region();
  orient_counter_clockwise(*child);
  region->add_contour(child);
  lin_append(walk.regions, region);
  walk.grow(child, region);
}

// One search for the next child that can be bridged. On success the child is pushed and the task
// stays below it in the same phase; on failure the phase moves on.
void several_children(grow_walk& walk, std::size_t index) {
  grow_task& task = walk.stack[index];
  kez_spiral_toolpath_region* child = nullptr;
  int found = -1;
  if (task.phase == grow_phase::bridges) {
    found = attach_children_by_bridge(task.region, task.contour, walk.rough, task.bridged, task.next, &child);
    if (found < 0) task.phase = task.region->child_count() > 0 ? grow_phase::child_bridges : grow_phase::own_regions;
  } else {
    found = attach_to_child_regions(task.region, task.contour, task.bridged, walk.rough, task.next, &child);
    if (found < 0) task.phase = grow_phase::own_regions;
  }
  if (found < 0) {
    task.next = 0;
    return;
  }
  // The child found is grown to its end before the search goes on from here, so by the time of
  // child_bridges the last contours of the child regions are their innermost ones.
  task.next = found + 1;
  walk.grow(profile_at(task.contour->children, found), child);
}

void run_walk(grow_walk& walk) {
  while (!walk.stack.empty()) {
    const std::size_t top = walk.stack.size() - 1;
    switch (walk.stack[top].phase) {
      case grow_phase::start: start(walk, top); break;
      case grow_phase::bridges:
      case grow_phase::child_bridges: several_children(walk, top); break;
      case grow_phase::own_regions: own_regions(walk, top); break;
    }
  }
}

}  // namespace

int attach_children_by_bridge(kez_spiral_toolpath_region* region, kez_profile* contour,
                              const kez_rough_mthd_var* rough, std::vector<bool>& bridged, int from,
                              kez_spiral_toolpath_region** child) {
  // The flags need no check here: this is the first phase to place children, and from is past the
  // ones it has already taken.
  for (int i = from; i < child_count(*contour); ++i) {
    if (bridge_child_region(contour, profile_at(contour->children, i), rough, child) == 0) continue;
    bridged[static_cast<std::size_t>(i)] = true;
    key_point_for(region, *child);
    return i;
  }
  return -1;
}

int attach_to_child_regions(kez_spiral_toolpath_region* region, kez_profile* contour, std::vector<bool>& bridged,
                            const kez_rough_mthd_var* rough, int from, kez_spiral_toolpath_region** child) {
  for (int i = from; i < child_count(*contour); ++i) {
    if (bridged[static_cast<std::size_t>(i)]) continue;
    kez_profile* h = profile_at(contour->children, i);
    // The first child region that gives a bridge wins. The new region hangs under that one and not
    // under region, so the list scanned here does not grow during the phase.
    for (int k = 0; k < region->child_count(); ++k) {
      kez_spiral_toolpath_region* parent = region->child_at(k);
      if (bridge_child_region(parent->last_contour(), h, rough, child) == 0) continue;
      bridged[static_cast<std::size_t>(i)] = true;
      key_point_for(parent, *child);
      return i;
    }
  }
  return -1;
}

void grow_region(kez_profile* contour, kez_spiral_toolpath_region* region, const kez_rough_mthd_var* rough,
                 MCX_Lin_List* regions) {
  if (contour == nullptr || region == nullptr) return;
  grow_walk walk{rough, regions, {}};
  walk.grow(contour, region);
  run_walk(walk);
}

void regions_from_contour_tree(kez_profile_tree* tree, const kez_rough_mthd_var* rough, MCX_Lin_List* regions) {
  MCX_Lin_List* top = tree != nullptr ? tree->level_list(1) : nullptr;
  for (int i = 0; top != nullptr && i < top->count; ++i) {
    kez_profile* contour = profile_at(top, i);
    auto* region = new kez_spiral_toolpath_region();
    orient_counter_clockwise(*contour);
    region->add_contour(contour);
    // Appended before it is grown, so the region comes ahead of the regions that its nested
    // contours start.
    lin_append(regions, region);
    grow_region(contour, region, rough, regions);
  }
}
