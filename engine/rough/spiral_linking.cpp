#include "engine/rough/spiral_linking.hpp"

#include <vector>

#include "engine/rough/contour_progress.hpp"
#include "engine/rough/profile_list_filters.hpp"
#include "engine/rough/rough_list_items.hpp"
#include "engine/rough/spiral_bridge.hpp"

namespace {

// A task of the walk: follow one ring's inner rings, or go on with the pieces of a split ring
// (first the bridges, then the pieces that start regions of their own).
struct spiral_task {
  kez_profile* ring;
  kez_spiral_toolpath_region* region;
  MCX_Lin_List* pieces;  // null for a ring to follow
  int next_piece;
  bool bridging;
};

struct spiral_walk {
  int level;
  int* counter;
  double step;
  double z;
  const kez_rough_mthd_var* rough;
  MCX_Lin_List* regions;
  inner_offset_fn offset;
  std::vector<spiral_task> stack;

  void follow(kez_profile* ring, kez_spiral_toolpath_region* region) {
    stack.push_back({ring, region, nullptr, 0, true});
  }
};

// The ring's inner pieces that the walk follows, each at z.
MCX_Lin_List* inner_pieces(spiral_walk& walk, kez_profile& ring) {
  auto* pieces = new MCX_Lin_List();
  inner_offset(walk.offset, ring, walk.step, pieces);
  remove_small_profiles(pieces);
  const double ring_area = ring.box_xy().area_xy();
  for (int i = 0; i < pieces->count;) {
    kez_profile* piece = profile_at(pieces, i);
    if (!ring_shrinks(*piece, ring_area)) {
      lin_remove_at(pieces, i);
      delete piece;
      continue;
    }
    piece->set_z(walk.z);
    ++i;
  }
  return pieces;
}

void follow_ring(spiral_walk& walk, kez_profile* ring, kez_spiral_toolpath_region* region) {
  ring->set_z(walk.z);
  MCX_Lin_List* pieces = inner_pieces(walk, *ring);
  if (pieces->count > 1) {
    walk.stack.push_back({ring, region, pieces, 0, true});
    return;
  }
  if (pieces->count == 1) {
    auto* piece = static_cast<kez_profile*>(lin_pop(pieces));
    orient_counter_clockwise(*piece);
    region->add_contour(piece);
    announce_contour(walk.level, walk.counter);
    walk.follow(piece, region);
  }
  lin_destroy(pieces);
}

// The next bridged piece of a split ring, followed with its child region; false when none is left.
bool next_bridge(spiral_walk& walk, spiral_task& task) {
  while (task.next_piece < task.pieces->count) {
    kez_profile* piece = profile_at(task.pieces, task.next_piece);
    kez_spiral_toolpath_region* child = nullptr;
    if (bridge_child_region(task.ring, piece, walk.rough, &child) == 0) {
      ++task.next_piece;
      continue;
    }
    lin_remove_at(task.pieces, task.next_piece);
    announce_contour(walk.level, walk.counter);
    task.region->add_child_region(child);
    task.region->add_key_point(new kez_key_point(child->bridge.x, child->bridge.y, child->bridge.z));
    walk.follow(piece, child);
    return true;
  }
  return false;
}

// The next piece without a bridge, followed as a new region; false when none is left.
bool next_separate_region(spiral_walk& walk, spiral_task& task) {
  if (task.pieces->count == 0) return false;
  kez_profile* piece = profile_at(task.pieces, 0);
  lin_remove_at(task.pieces, 0);
  auto* region = new kez_spiral_toolpath_region();
  orient_counter_clockwise(*piece);
  region->add_contour(piece);
  lin_append(walk.regions, region);
  announce_contour(walk.level, walk.counter);
  walk.follow(piece, region);
  return true;
}

// One step of the split ring's task on top of the stack; the task goes when its pieces are done.
// (Following a piece pushes onto the stack, so the task is looked up again by its index.)
void continue_split(spiral_walk& walk, std::size_t index) {
  if (walk.stack[index].bridging) {
    if (next_bridge(walk, walk.stack[index])) return;
    walk.stack[index].bridging = false;
  }
  if (next_separate_region(walk, walk.stack[index])) return;
  lin_destroy(walk.stack[index].pieces);
  walk.stack.pop_back();
}

void run_walk(spiral_walk& walk) {
  while (!walk.stack.empty()) {
    const std::size_t top = walk.stack.size() - 1;
    if (walk.stack[top].pieces != nullptr) {
      continue_split(walk, top);
      continue;
    }
    const spiral_task task = walk.stack[top];
    walk.stack.pop_back();
    follow_ring(walk, task.ring, task.region);
  }
}

}  // namespace

void link_spiral_contours(int level, int* counter, kez_profile* contour, double step,
                          kez_spiral_toolpath_region* region, const kez_rough_mthd_var* rough, MCX_Lin_List* regions,
                          double z, inner_offset_fn offset) {
  if (contour == nullptr) return;
  spiral_walk walk{level, counter, step, z, rough, regions, offset, {}};
  walk.follow(contour, region);
  run_walk(walk);
}

void split_to_children(int level, double step, double z, kez_spiral_toolpath_region* region, kez_profile* outer,
                       const kez_rough_mthd_var* rough, MCX_Lin_List* regions, MCX_Lin_List* pieces, int* counter,
                       inner_offset_fn offset) {
  spiral_walk walk{level, counter, step, z, rough, regions, offset, {}};
  auto* own = new MCX_Lin_List();
  move_list_items(own, pieces);
  walk.stack.push_back({outer, region, own, 0, true});
  run_walk(walk);
}
