#include "engine/rough/ring_offset.hpp"

#include "engine/core/frame_services.hpp"
#include "engine/finish/offset_profile.hpp"

namespace {

constexpr int progress_message = 17;
constexpr short inward = 1;

void set_every_z(kez_profile* p, double z) {
  for (kez_coords* n = p->head; n != nullptr; n = n->next) n->z = z;
}

struct ring_walk {
  int level;
  int* counter;
  double step;
  MCX_Lin_List* out;
  double z;
  MCX_Lin_List* stack;  // MCX_Lin_List of offset pieces still to follow, innermost last
};

// One ring: its progress line, and either its place in out with a new work list of its inner
// pieces on the stack, or its end.
void take_ring(ring_walk& walk, kez_profile* ring) {
  set_every_z(ring, walk.z);
  debug_line(kez_format_engine_message(progress_message, {walk.level, *walk.counter}));
  ++*walk.counter;
  ring->clear_box();
  if (ring->count < 4) {
    delete ring;
    return;
  }
  lin_append(walk.out, ring);
  auto* pieces = new MCX_Lin_List();
  offset_profile(*ring, walk.step, inward, pieces);
  lin_append(walk.stack, pieces);
}

}  // namespace

void ring_offset(int level, int* counter, kez_profile* contour, double step, MCX_Lin_List* out, double z) {
  if (contour == nullptr) return;
  ring_walk walk{level, counter, step, out, z, new MCX_Lin_List()};
  take_ring(walk, contour);
  while (walk.stack->count > 0) {
    auto* pieces = static_cast<MCX_Lin_List*>(lin_item_at(walk.stack, walk.stack->count - 1));
    if (pieces->count == 0) {
      lin_destroy(static_cast<MCX_Lin_List*>(lin_pop(walk.stack)));
      continue;
    }
    auto* piece = static_cast<kez_profile*>(lin_pop(pieces));
    piece->remove_collinear();
    if (piece->count >= 4) {
      take_ring(walk, piece);
    } else {
      delete piece;
    }
  }
  lin_destroy(walk.stack);
}
