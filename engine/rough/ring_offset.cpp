#include "engine/rough/ring_offset.hpp"

#include <vector>

#include "engine/rough/contour_progress.hpp"

namespace {

constexpr int fewest_ring_nodes = 4;

void set_every_z(kez_profile* p, double z) {
  for (kez_coords* n = p->head; n != nullptr; n = n->next) n->z = z;
}

// The inner pieces of one ring still to follow, and the ring's box area they must stay below.
struct ring_pieces {
  MCX_Lin_List* pieces;
  double ring_area;
};

struct ring_walk {
  int level;
  int* counter;
  double step;
  MCX_Lin_List* out;
  double z;
  inner_offset_fn offset;
  std::vector<ring_pieces> stack;  // innermost last
};

// One ring: its progress line, and either its place in out with a new work list of its inner
// pieces on the stack, or its end.
void take_ring(ring_walk& walk, kez_profile* ring) {
  set_every_z(ring, walk.z);
  announce_contour(walk.level, walk.counter);
  ring->clear_box();
  if (ring->count < fewest_ring_nodes) {
    delete ring;
    return;
  }
  lin_append(walk.out, ring);
  auto* pieces = new MCX_Lin_List();
  inner_offset(walk.offset, *ring, walk.step, pieces);
  walk.stack.push_back({pieces, ring->box_xy().area_xy()});
  ring->clear_box();
}

}  // namespace

void ring_offset(int level, int* counter, kez_profile* contour, double step, MCX_Lin_List* out, double z,
                 inner_offset_fn offset) {
  if (contour == nullptr) return;
  ring_walk walk{level, counter, step, out, z, offset, {}};
  take_ring(walk, contour);
  while (!walk.stack.empty()) {
    const ring_pieces top = walk.stack.back();
    if (top.pieces->count == 0) {
      lin_destroy(top.pieces);
      walk.stack.pop_back();
      continue;
    }
    auto* piece = static_cast<kez_profile*>(lin_pop(top.pieces));
    piece->remove_collinear();
    if (piece->count >= fewest_ring_nodes && ring_shrinks(*piece, top.ring_area)) {
      take_ring(walk, piece);
    } else {
      delete piece;
    }
  }
}
