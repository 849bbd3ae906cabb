#include "engine/rough/open_chain_joins.hpp"

#include <vector>

namespace {

// The search for a partner starts here: a gap this wide is never bridged.
constexpr double no_partner = 9999.0;

double distance(const kez_coords* a, const kez_coords* b) { return fm_position::distance(a->point(), b->point()); }

struct partner {
  std::size_t index = 0;
  double gap = no_partner;
  bool at_its_last = false;  // b's last point is the nearer end
};

// Among the entries after a, the one with an end nearest to a's last point (the earlier one on
// a tie; its first point only when strictly nearer than its last).
partner nearest_partner(const std::vector<kez_profile*>& entries, std::size_t a) {
  partner best;
  const kez_coords* end = entries[a]->tail;
  for (std::size_t b = a + 1; b < entries.size(); ++b) {
    if (entries[b] == nullptr) continue;
    const double to_first = distance(end, entries[b]->head), to_last = distance(end, entries[b]->tail);
    const bool first_nearer = to_first < to_last;
    const double gap = first_nearer ? to_first : to_last;
    if (gap < best.gap) best = {b, gap, !first_nearer};
  }
  return best;
}

void append_segments(kez_profile* a, const kez_profile* b) {
  for (const kez_coords* n = b->head; n != nullptr && n->next != nullptr; n = n->next)
    a->add_segment(n->point(), n->next->point());
}

void bridge(kez_profile* a, kez_profile* b, bool reverse_b) {
  if (reverse_b) b->reverse();
  trim_chain_overlap(a, b);
  a->add_segment(a->tail->point(), b->head->point());
  append_segments(a, b);
  delete b;
}

bool comes_back_near_start(const kez_profile* p, double cell_size) {
  if (distance(p->head, p->tail) < cell_size) return true;
  return p->head->next != nullptr && distance(p->head->next, p->tail) < cell_size;
}

}  // namespace

void join_open_chains(MCX_Lin_List* open_profiles, const fm_grid* grid, MCX_Lin_List* closed, MCX_Lin_List* open) {
  std::vector<kez_profile*> entries;
  for (int i = 0; i < open_profiles->count; ++i) {
    auto* p = static_cast<kez_profile*>(lin_item_at(open_profiles, i));
    if (p == nullptr || p->count == 0) continue;
    if (p->is_closed()) {
      lin_append(closed, p);
    } else {
      entries.push_back(p);
    }
  }
  lin_clear(open_profiles);
  const double cell_size = grid->cell_size;
  for (std::size_t a = 0; a < entries.size(); ++a) {
    if (entries[a] == nullptr) continue;
    for (partner b = nearest_partner(entries, a); b.gap < cell_size; b = nearest_partner(entries, a)) {
      kez_profile* taken = entries[b.index];
      entries[b.index] = nullptr;
      bridge(entries[a], taken, b.at_its_last);
    }
  }
  for (kez_profile* p : entries) {
    if (p == nullptr) continue;
    if (comes_back_near_start(p, cell_size)) {
      close_chain(p);
      lin_append(closed, p);
    } else {
      lin_append(open, p);
    }
  }
}

void trim_chain_overlap(kez_profile* a, const kez_profile* b) {
  if (b->count < 2) return;
  const fm_position b0 = b->head->point();
  const kez_unit_vector u(kez_vector(b->head->next->point(), b0));
  while (a->count >= 2) {
    const fm_position r = a->tail->point(), q = a->tail->prev->point();
    const kez_unit_vector w(kez_vector(b0, r)), v(kez_vector(r, q));
    const bool past_start = dot_product(u.vector(), w.vector()) < 0.0 && dot_product(v.vector(), w.vector()) < 0.0;
    if (!past_start) return;
    // The engine log line of this step ("Processing Overlap") goes to a log that is never opened.
    a->remove_last();
  }
}

void close_chain(kez_profile* a) {
  if (a->count < 3) return;
  a->add_segment_gap(a->tail->point(), a->head->point());
}
