#include "engine/rough/offset_pocketing.hpp"

#include <vector>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/profile_lists.hpp"
#include "engine/core/profile_set_ops.hpp"
#include "engine/finish/offset_profile.hpp"
#include "engine/rough/axis_rectangle.hpp"
#include "engine/rough/contour_progress.hpp"
#include "engine/rough/pocket_islands.hpp"
#include "engine/rough/profile_list_filters.hpp"
#include "engine/rough/ring_offset.hpp"
#include "engine/rough/rough_list_items.hpp"

namespace {

constexpr short outer_side = 2;
constexpr int fewest_nodes = 2;

enum class pocket_phase { start, island_rings, regroup, rings, piece_islands, finish };

// One clearing of a contour around its islands, as the recursive walk would have it on its call
// stack. Every list is the task's own.
struct pocket_task {
  kez_profile* contour;
  MCX_Lin_List* islands;
  int recursive;
  bool owns_islands;  // the walk made the list (the first task's is the caller's)
  pocket_phase phase = pocket_phase::start;
  MCX_Lin_List* rings = nullptr;    // inner rings of the contour still to clip
  MCX_Lin_List* grown = nullptr;    // islands (or their outer rings) before they are united
  MCX_Lin_List* cutting = nullptr;  // the islands that clip the rings
  int island_index = 0;
  MCX_Lin_List* island_pieces = nullptr;  // pieces of one island's outer ring, largest first
  MCX_Lin_List* pieces = nullptr;         // pieces of one ring beside the islands
  MCX_Lin_List* left_over = nullptr;      // islands inside the ring that took no part in the clip
};

struct pocket_walk {
  int level;
  int* counter;
  double step;
  fm_grid* grid;
  MCX_Lin_List* out;
  double z;
  int island_offset;
  inner_offset_fn offset;
  std::vector<pocket_task> stack;

  void clear_around(kez_profile* contour, MCX_Lin_List* islands, int recursive, bool owns_islands = true) {
    pocket_task task{contour, islands, recursive, owns_islands};
    stack.push_back(task);
  }
  void plain_rings(kez_profile* contour) { ring_offset(level, counter, contour, step, out, z, offset); }
  void emit(kez_profile* contour) {
    announce_contour(level, counter);
    contour->clear_box();
    lin_append(out, contour);
  }
};

// The contour's inner rings that are smaller than it.
MCX_Lin_List* shrinking_inner_rings(pocket_walk& walk, kez_profile& contour) {
  auto* rings = new MCX_Lin_List();
  inner_offset(walk.offset, contour, walk.step, rings);
  const double area = contour.box_xy().area_xy();
  contour.clear_box();
  for (int i = 0; i < rings->count;) {
    kez_profile* ring = profile_at(rings, i);
    if (ring_shrinks(*ring, area)) {
      ++i;
      continue;
    }
    lin_remove_at(rings, i);
    delete ring;
  }
  return rings;
}

void start(pocket_walk& walk, pocket_task& task) {
  set_profiles_z(task.islands, walk.z);
  task.grown = new MCX_Lin_List();
  task.cutting = new MCX_Lin_List();
  if (task.recursive == 0) {
    task.rings = new MCX_Lin_List();
    lin_append(task.rings, task.contour);
    move_list_items(task.grown, task.islands);
    task.phase = pocket_phase::regroup;
  } else if (walk.island_offset == 0) {
    walk.emit(task.contour);
    move_list_items(task.grown, task.islands);
    task.rings = shrinking_inner_rings(walk, *task.contour);
    task.phase = pocket_phase::regroup;
  } else {
    sort_profiles_by_area(task.islands);
    task.phase = pocket_phase::island_rings;
  }
}

// A smaller piece of a split island ring: cleared around the later islands inside it, or by plain
// rings. True when it started a task of its own.
bool take_island_piece(pocket_walk& walk, pocket_task& task, kez_profile* piece) {
  piece->remove_collinear();
  if (piece->count < fewest_nodes) {
    delete piece;
    return false;
  }
  piece->set_z(walk.z);
  auto* inside = new MCX_Lin_List();
  select_islands_inside(piece, task.islands, task.island_index + 1, inside);
  if (inside->count > 0) {
    walk.clear_around(piece, inside, 1);
    return true;
  }
  lin_destroy(inside);
  walk.plain_rings(piece);
  return false;
}

// The outer ring of every island, in turn: the largest piece joins the islands, the smaller ones
// are cleared. Returns when a piece started a task (the walk comes back here afterwards).
void island_rings(pocket_walk& walk, std::size_t index) {
  while (walk.stack[index].island_index < walk.stack[index].islands->count) {
    pocket_task& task = walk.stack[index];
    if (task.island_pieces == nullptr) {
      task.island_pieces = new MCX_Lin_List();
      offset_profile(*profile_at(task.islands, task.island_index), walk.step, outer_side, task.island_pieces);
      if (task.island_pieces->count > 1) sort_profiles_by_area(task.island_pieces);
    }
    if (task.island_pieces->count > 1) {
      auto* smallest = static_cast<kez_profile*>(lin_pop(task.island_pieces));
      if (take_island_piece(walk, task, smallest)) return;
      continue;
    }
    if (auto* largest = static_cast<kez_profile*>(lin_pop(task.island_pieces))) {
      if (largest->count >= fewest_nodes) {
        largest->set_z(walk.z);
        lin_append(task.grown, largest);
      } else {
        delete largest;
      }
    }
    lin_destroy(task.island_pieces);
    task.island_pieces = nullptr;
    ++task.island_index;
  }
  pocket_task& task = walk.stack[index];
  walk.emit(task.contour);
  while (task.islands->count > 0) {
    kez_profile* island = profile_at(task.islands, 0);
    lin_remove_at(task.islands, 0);
    walk.emit(island);
  }
  task.rings = shrinking_inner_rings(walk, *task.contour);
  task.phase = pocket_phase::regroup;
}

void regroup(pocket_walk& walk, pocket_task& task) {
  if (task.grown->count >= 2 && walk.island_offset != 0) {
    auto* apart = new MCX_Lin_List();
    split_isolated_profiles(task.grown, apart);
    auto* none = new MCX_Lin_List();
    unite_profile_lists(walk.grid, task.grown, none, task.cutting, walk.z, 0);
    lin_destroy(none);
    move_list_items(task.cutting, apart);
    lin_destroy(apart);
    while (task.grown->count > 0) delete static_cast<kez_profile*>(lin_pop(task.grown));
  } else {
    move_list_items(task.cutting, task.grown);
  }
  if (task.cutting->count > 0) {
    task.phase = pocket_phase::rings;
    return;
  }
  while (task.rings->count > 0) walk.plain_rings(static_cast<kez_profile*>(lin_pop(task.rings)));
  task.phase = pocket_phase::finish;
}

bool islands_inside_box(MCX_Lin_List* islands, const kez_box& box) {
  for (int i = 0; i < islands->count; ++i)
    if (!profile_at(islands, i)->box_xy().inside_xy(box)) return false;
  return true;
}

// The pieces of the ring beside the islands, and the islands inside it that took no part.
void clip_ring(pocket_walk& walk, pocket_task& task, kez_profile* ring) {
  task.pieces = new MCX_Lin_List();
  task.left_over = new MCX_Lin_List();
  if (is_axis_rectangle(ring) && islands_inside_box(task.cutting, ring->box_xy())) {
    lin_append(task.pieces, ring);
    move_list_items(task.left_over, task.cutting);
    return;
  }
  auto* clipped = new MCX_Lin_List();
  lin_append(clipped, new kez_profile(*ring));
  auto* cutters = new MCX_Lin_List();
  for (int i = 0; i < task.cutting->count; ++i) lin_append(cutters, new kez_profile(*profile_at(task.cutting, i)));
  number_profiles(clipped, 0);
  number_profiles(cutters, 0);
  clip_profile_lists(walk.grid, clipped, cutters, walk.z, task.pieces, task.left_over);
  lin_destroy(clipped);
  lin_destroy(cutters);
  // A ring that no island touches comes back whole: one copy of it is kept and cleared by plain
  // rings (dropping both would leave its area uncut).
  if (task.pieces->count == 1 && task.left_over->count == 0 && profile_at(task.pieces, 0)->same_as(*ring)) {
    delete static_cast<kez_profile*>(lin_pop(task.pieces));
    lin_append(task.pieces, ring);
    return;
  }
  delete ring;
}

void next_ring(pocket_walk& walk, pocket_task& task) {
  if (task.rings->count == 0) {
    task.phase = pocket_phase::finish;
    return;
  }
  kez_profile* ring = profile_at(task.rings, 0);
  lin_remove_at(task.rings, 0);
  ring->remove_collinear();
  if (ring->count < fewest_nodes) {
    delete ring;
    return;
  }
  ring->set_z(walk.z);
  clip_ring(walk, task, ring);
  if (task.left_over->count > 0) {
    task.phase = pocket_phase::piece_islands;
    return;
  }
  while (task.pieces->count > 0) walk.plain_rings(static_cast<kez_profile*>(lin_pop(task.pieces)));
  lin_destroy(task.pieces);
  lin_destroy(task.left_over);
  task.pieces = task.left_over = nullptr;
}

// The left-over islands that lie inside the piece (box overlap, first node inside), taken out.
MCX_Lin_List* islands_in_piece(kez_profile& piece, MCX_Lin_List* left_over) {
  auto* taken = new MCX_Lin_List();
  const kez_box box = piece.box_xy();
  for (int i = 0; i < left_over->count;) {
    kez_profile* island = profile_at(left_over, i);
    if (box.overlaps_xy(island->box_xy()) && island->head != nullptr &&
        point_in_profile(piece, kez_vector(1.0, 0.0, 0.0), island->head->point())) {
      lin_remove_at(left_over, i);
      lin_append(taken, island);
      continue;
    }
    ++i;
  }
  return taken;
}

// Each piece of the ring: cleared around the left-over islands inside it, or by plain rings.
// Returns when a piece started a task of its own.
void piece_islands(pocket_walk& walk, std::size_t index) {
  while (walk.stack[index].pieces->count > 0) {
    pocket_task& task = walk.stack[index];
    kez_profile* piece = profile_at(task.pieces, 0);
    lin_remove_at(task.pieces, 0);
    MCX_Lin_List* taken = islands_in_piece(*piece, task.left_over);
    if (taken->count > 0) {
      walk.clear_around(piece, taken, 1);
      return;
    }
    lin_destroy(taken);
    walk.plain_rings(piece);
  }
  pocket_task& task = walk.stack[index];
  lin_destroy(task.pieces);
  delete_profile_list(task.left_over);
  task.pieces = task.left_over = nullptr;
  task.phase = pocket_phase::rings;
}

void finish(pocket_walk& walk) {
  pocket_task& task = walk.stack.back();
  delete_profile_list(task.cutting);
  delete_profile_list(task.grown);
  delete_profile_list(task.rings);
  if (task.owns_islands) lin_destroy(task.islands);
  walk.stack.pop_back();
}

void run_walk(pocket_walk& walk) {
  while (!walk.stack.empty()) {
    const std::size_t top = walk.stack.size() - 1;
    switch (walk.stack[top].phase) {
      case pocket_phase::start: start(walk, walk.stack[top]); break;
      case pocket_phase::island_rings: island_rings(walk, top); break;
      case pocket_phase::regroup: regroup(walk, walk.stack[top]); break;
      case pocket_phase::rings: next_ring(walk, walk.stack[top]); break;
      case pocket_phase::piece_islands: piece_islands(walk, top); break;
      case pocket_phase::finish: finish(walk); break;
    }
  }
}

}  // namespace

void offset_pocket_recursive(int level, int* counter, kez_profile* contour, MCX_Lin_List* islands, double step,
                             fm_grid* grid, MCX_Lin_List* out, int recursive, double z, int island_offset,
                             inner_offset_fn offset) {
  if (contour == nullptr || islands == nullptr) return;
  pocket_walk walk{level, counter, step, grid, out, z, island_offset, offset, {}};
  walk.clear_around(contour, islands, recursive, false);
  run_walk(walk);
}
