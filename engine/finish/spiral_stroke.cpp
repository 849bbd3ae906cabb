#include "engine/finish/spiral_stroke.hpp"

#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/offset_profile.hpp"
#include "engine/finish/profile_segments.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/tool.hpp"

namespace {

constexpr double no_link_start = -99999.0;

kez_wire* ring_at(MCX_Lin_List* chain, int i) { return static_cast<kez_wire*>(lin_item_at(chain, i)); }

fm_position last_point(const kez_wire& w) { return w.tail != nullptr ? w.tail->point() : fm_position(); }

// The inward offsets of the ring by d, without the ones left with fewer than 4 nodes.
MCX_Lin_List* inward_offsets(const kez_wire& ring, double d) {
  auto* offsets = new MCX_Lin_List();
  offset_profile(ring, d, 1, offsets);
  for (int i = offsets->count - 1; i >= 0; --i) {
    kez_wire* w = ring_at(offsets, i);
    w->remove_collinear();
    if (w->count < 4) {
      lin_remove_at(offsets, i);
      delete w;
    }
  }
  return offsets;
}

// Every offset is turned to start nearest the end of the chain's last ring; the index of the one
// whose end then lies nearest to it (ties to the earlier).
int nearest_ring(MCX_Lin_List* chain, MCX_Lin_List* offsets) {
  const fm_position x = last_point(*ring_at(chain, chain->count - 1));
  int best = 0;
  double best_distance = 0.0;
  for (int i = 0; i < offsets->count; ++i) {
    kez_wire* w = ring_at(offsets, i);
    w->start_at_nearest(x);
    const double d = fm_position::distance(x, last_point(*w));
    if (i == 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

// Takes the next offset out of the list: the only one turned towards the end of `ring`, or the
// one nearest the end of `chain`.
kez_wire* pick_offset(MCX_Lin_List* offsets, MCX_Lin_List* chain, const kez_wire& ring) {
  if (offsets->count == 1) {
    kez_wire* only = ring_at(offsets, 0);
    lin_remove_at(offsets, 0);
    only->start_at_nearest(last_point(ring));
    return only;
  }
  const int i = nearest_ring(chain, offsets);
  kez_wire* chosen = ring_at(offsets, i);
  lin_remove_at(offsets, i);
  return chosen;
}

}  // namespace

void prepare_spiral_ring(kez_wire& ring) {
  if (ring.needs_reversal(kez_vector(0.0, 0.0, 1.0)) != 0) ring.reverse();
  kez_engine_parameters& params = kez_params();
  ring.start_at_nearest(fm_position(kez_param_get_double(params.start_x),
                                    kez_param_get_double(params.start_y), 0.0));
}

spiral_stroke::spiral_stroke(kez_wire* boundary, kez_transf /*unused_transform*/,
                             double step_over_value, double /*unused_value*/,
                             double tolerance_value, double min_forward_step_value,
                             std::int32_t transition_mode, std::int16_t spiral_in_flag,
                             std::int32_t boundary_mode_value)
    : driver(boundary, tolerance_value, step_over_value, min_forward_step_value, transition_mode,
             spiral_in_flag, driver_spiral, boundary_mode_value),
      spiral_in(spiral_in_flag) {
  stroke_valid = 1;
  kez_transf identity;
  walker = new arb_stroke(nullptr, identity, 0.0, 0.0, tolerance_value, min_forward_step_value,
                          transition_mode, 0, spiral_in_flag, 1);
  debug_line("Generating Offsets");
  build_rings(boundary);
  chain_end = 0;
  chain_start = 0;
}

spiral_stroke::~spiral_stroke() {
  delete walker;
  walker = nullptr;
  if (chains != nullptr && owns_rings) {
    for (int c = 0; c < chains->count; ++c) {
      MCX_Lin_List* chain = chain_at(c);
      for (int r = 0; r < chain->count; ++r) delete ring_at(chain, r);
      lin_destroy(chain);
    }
    lin_destroy(chains);
  }
  chains = current_chain = nullptr;
  profile = nullptr;
}

MCX_Lin_List* spiral_stroke::chain_at(int i) const {
  return static_cast<MCX_Lin_List*>(lin_item_at(chains, i));
}

// Depth first, on a stack of its own: a ring's first offset continues the ring's chain and is
// offset in turn before the ring's other offsets open chains of their own, each after the whole
// sub-tree of the one before.
void spiral_stroke::build_rings(kez_wire* boundary) {
  chains = new MCX_Lin_List();
  auto* first = new MCX_Lin_List();
  lin_append(chains, first);
  if (boundary != nullptr) {
    lin_append(first, boundary);
    boundary->remove_collinear();
    struct frame {
      kez_wire* ring;
      MCX_Lin_List* chain;    // where the offset taken last went
      MCX_Lin_List* offsets;  // still to take; null before the ring is offset
    };
    std::vector<frame> stack{{boundary, first, nullptr}};
    while (!stack.empty()) {
      frame& top = stack.back();
      if (top.offsets == nullptr) {
        top.offsets = inward_offsets(*top.ring, step_over);
        if (top.offsets->count > 0) {
          kez_wire* next_ring = pick_offset(top.offsets, top.chain, *top.ring);
          lin_append(top.chain, next_ring);
          stack.push_back({next_ring, top.chain, nullptr});
          continue;
        }
      } else if (top.offsets->count > 0) {
        kez_wire* next_ring = pick_offset(top.offsets, top.chain, *top.ring);
        auto* chain = new MCX_Lin_List();
        lin_append(chain, next_ring);
        lin_append(chains, chain);
        top.chain = chain;
        stack.push_back({next_ring, chain, nullptr});
        continue;
      }
      lin_destroy(top.offsets);
      stack.pop_back();
    }
  }
  chain_count = chains->count;
  if (spiral_in == 1) {
    chain_index = 0;
    current_chain = chain_at(0);
    ring_index = 0;
  } else {
    chain_index = chain_count - 1;
    current_chain = chain_at(chain_index);
    ring_index = current_chain->count - 1;
  }
  ring_count = current_chain->count;
}

kez_wire* spiral_stroke::take_ring() {
  kez_wire* handed_next = nullptr;
  int step = 1;
  if (spiral_in == 1) {
    if (ring_index >= ring_count) {
      if (++chain_index >= chain_count) return nullptr;
      current_chain = chain_at(chain_index);
      ring_index = 0;
      ring_count = current_chain->count;
    }
    chain_end = (ring_count - ring_index == 1 && chain_index != chain_count - 1) ? 1 : 0;
    if (chain_end != 0) handed_next = ring_at(chain_at(chain_index + 1), 0);
    chain_start = (ring_index == 0 && chain_index != 0) ? 1 : 0;
  } else {
    if (ring_index <= -1) {
      if (--chain_index <= -1) return nullptr;
      current_chain = chain_at(chain_index);
      ring_count = current_chain->count;
      ring_index = ring_count - 1;
    }
    chain_end = (ring_index == 0 && chain_index != 0) ? 1 : 0;
    if (chain_end != 0) {
      MCX_Lin_List* before = chain_at(chain_index - 1);
      handed_next = ring_at(before, before->count - 1);
    }
    chain_start = (ring_count - ring_index == 1 && chain_count - chain_index != 1) ? 1 : 0;
    step = -1;
  }
  // The next chain's ring is made ready now, so the jump ends where that ring will start.
  if (handed_next != nullptr) {
    prepare_spiral_ring(*handed_next);
    next_chain_start = handed_next->head->point();
  }
  kez_wire* ring = ring_at(current_chain, ring_index);
  ring_index += step;
  prepare_spiral_ring(*ring);
  return ring;
}

int spiral_stroke::next_stroke() {
  for (;;) {
    kez_wire* ring = take_ring();
    if (ring == nullptr) return 0;
    profile = ring;
    if (take_first_profile_segment(*this) == 0) return 0;
    if (skip_degenerate_segments(*this) != 0) return 1;
  }
}

int spiral_stroke::advance(tool* cutter, toolpath_seg* /*segment*/) {
  if (segment_start_node == nullptr || segment_end_node == nullptr) return 0;
  next = {current.x + segment_direction.x * advance_length,
          current.y + segment_direction.y * advance_length};
  const kez_unit_vector to_end(segment_end.x - next.x, segment_end.y - next.y, 0.0);
  if (segment_direction.x * to_end.x + segment_direction.y * to_end.y < 0.0) {
    next = {segment_end_node->x, segment_end_node->y};
    cutter->x = next.x;
    cutter->y = next.y;
    next_profile_segment(*this);
    // The vertex stays the proposal: the current point of the new segment is that vertex.
    next = {cutter->x, cutter->y};
    advance_length = 0.0;
    return 1;
  }
  cutter->x = next.x;
  cutter->y = next.y;
  return 1;
}

driver* spiral_stroke::link_walker() {
  auto* link = new kez_wire();
  const fm_position here(current.x, current.y, 0.0);
  link->add_segment(link_start, here);
  const double previous_x = link_start.x;
  link_start = here;
  if (previous_x == no_link_start || link->count < 2) {
    delete link;
    return nullptr;
  }
  auto* inner = static_cast<arb_stroke*>(walker);
  inner->reset(link);
  inner->next_stroke();
  return inner;
}
