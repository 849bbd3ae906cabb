/*
 * Applies the wire operations unite, common_area and subtract to profiles and whole lists, and
 * settles who owns the results. The overlay beneath them inserts nodes into both inputs, so the
 * unite and intersect list functions work on copies at height z. The clip functions instead use up
 * the list and the cutters they are given. The traces need both wires to turn the same way, which
 * is why number_profiles runs before most of the set operations; clipping orients only the pieces
 * it makes, so its inputs must arrive oriented.
 */
#include "engine/core/profile_set_ops.hpp"

#include <cmath>
#include <vector>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/profile_lists.hpp"
#include "engine/core/profile_overlay.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire_functions.hpp"

namespace {

kez_profile* at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

// first is the length of the list before the operation, so profiles the caller already had in it
// keep their own side and attributes.
void take_side_and_attributes(const kez_profile& from, MCX_Lin_List* list, int first) {
  for (int i = first; i < list->count; ++i) {
    kez_profile* p = at(list, i);
    p->side = from.side;
    for (int k = 0; k < 3; ++k) p->attributes[k] = from.attributes[k];
  }
}

void destroy_all(MCX_Lin_List* list) {
  while (list->count) delete static_cast<kez_profile*>(lin_pop(list));
}

// Moves every profile to out, last first.
void move_last_first(MCX_Lin_List* from, MCX_Lin_List* out) {
  while (from->count) lin_append(out, lin_pop(from));
}

// Only the points are copied: side, extra, source and the like start as in a new profile, and a
// caller that needs one must carry it over.
kez_profile* copy_at_z(const kez_profile& p, double z) {
  auto* c = new kez_profile(p);
  c->set_z(z);
  return c;
}

bool same_box_xy(kez_wire& a, kez_wire& b) {
  const kez_box p = a.box_xy(), q = b.box_xy();
  return std::fabs(p.max_x - q.max_x) < kez_coordinate_tolerance && std::fabs(p.max_y - q.max_y) < kez_coordinate_tolerance &&
         std::fabs(p.min_x - q.min_x) < kez_coordinate_tolerance && std::fabs(p.min_y - q.min_y) < kez_coordinate_tolerance;
}

bool node_of(kez_wire& w, const kez_coords& n) { return w.find_node(n.point()) != nullptr; }

// A new profile of p's nodes from the head up to, not including, stop (all when stop is null).
kez_profile* nodes_until(const kez_profile& p, const kez_coords* stop) {
  auto* part = new kez_profile();
  for (const kez_coords* n = p.head; n && n != stop; n = n->next) part->append_point(n->point());
  return part;
}

// A piece of b - a that has nodes off a: every run of its segments along a (their midpoints on
// a), each a part of its own in the piece's order. A loop of b - a can run along a more than once
// (a stock contour that cuts a into several pieces leaves one loop round all of them).
void parts_along_a(kez_profile* piece, const kez_profile& a, MCX_Lin_List* list) {
  std::vector<fm_position> points;
  for (const kez_coords* n = piece->head; n != nullptr; n = n->next) points.push_back(n->point());
  delete piece;
  // The closing point repeats the first. Without it, segment i runs from point i to point (i + 1)
  // % n, and the wrap adds no segment of zero length.
  if (points.size() > 1 && same_point(points.front(), points.back())) points.pop_back();
  const std::size_t n = points.size();
  if (n < 2) return;
  std::vector<bool> on(n);
  for (std::size_t i = 0; i < n; ++i) {
    const fm_position &p = points[i], &q = points[(i + 1) % n];
    on[i] = point_on_wire(a, fm_position((p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2)) != 0;
  }
  // The walk starts at a segment along a whose predecessor is not, so that a run across the end of
  // the array stays whole. With on = 1,0,0,1,1 first is 3, and segments 3, 4, 0 become one part
  // through points 3, 4, 0, 1. When none or all of the segments run along a there is no such
  // start, and no part results.
  std::size_t first = n;
  for (std::size_t i = 0; i < n && first == n; ++i)
    if (on[i] && !on[(i + n - 1) % n]) first = i;
  if (first == n) return;
  kez_profile* part = nullptr;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (first + k) % n;
    if (!on[i]) {
      if (part != nullptr) lin_append(list, part);
      part = nullptr;
      continue;
    }
    if (part == nullptr) {
      part = new kez_profile();
      part->append_point(points[i]);
    }
    part->append_point(points[(i + 1) % n]);
  }
  if (part != nullptr) lin_append(list, part);
}

// A piece of b - a that lies wholly on a's nodes.
void part_on_a(kez_profile* piece, kez_profile& b, MCX_Lin_List* list) {
  const kez_coords* r = piece->head;
  while (r && !node_of(b, *r)) r = r->next;
  if (!r) {
    lin_append(list, piece);
    return;
  }
  piece->start_at_nearest(r->point());
  kez_profile* part = nullptr;
  // The closing segment is left out when both its ends are nodes of b, which opens the loop there.
  // For nodes r, x, s, r with r and s on b, the part is r, x, s. If the neighbour on b follows the
  // head instead, the loop is restarted at that neighbour first.
  if (piece->tail && piece->tail->prev && node_of(b, *piece->tail->prev)) {
    part = nodes_until(*piece, piece->tail);
  } else if (piece->head && piece->head->next && node_of(b, *piece->head->next)) {
    piece->start_at_nearest(piece->head->next->point());
    part = nodes_until(*piece, piece->tail);
  }
  if (!part) {
    lin_append(list, piece);
  } else if (part->count >= 2) {
    lin_append(list, part);
    delete piece;
  } else {
    delete part;
    lin_append(list, piece);
  }
}

// The node of w that tells whether w lies inside the outline: its first node off the outline, or
// its first node when all lie on it. Sections of one level may touch at a vertex, and a node on
// the outline counts as inside it.
fm_position node_off_outline(const kez_wire& w, const kez_wire& outline) {
  for (const kez_coords* n = w.head; n != nullptr; n = n->next)
    if (!point_on_wire(outline, n->point())) return n->point();
  // Reads head unchecked, so w must not be empty; find_container tests its own head before it
  // calls this.
  return w.head->point();
}

}  // namespace

int kez_profile::unite_into(kez_profile& other, MCX_Lin_List* list, int flag) {
  const int first = list->count;
  unite(other, list, flag);
  take_side_and_attributes(*this, list, first);
  return list->count > first ? 1 : 0;
}

int kez_profile::common_area_into(kez_profile& other, MCX_Lin_List* list) {
  const int first = list->count;
  if (!common_area(other, list)) return 0;
  take_side_and_attributes(*this, list, first);
  return 1;
}

void kez_profile::find_container(MCX_Lin_List* list, kez_profile** out) {
  *out = nullptr;
  int index = 0;
  if (!head || !lin_find(list, this, &index)) return;
  const kez_box mine = box_xy();
  // Areas fall along the list, so walking back meets the smallest candidates first: with boxes of
  // 100, 50 and 10, the last profile asks 50 before 100.
  for (int i = index - 1; i >= 0; --i) {
    kez_profile* p = at(list, i);
    if (!p->box_xy().overlaps_xy(mine)) continue;
    if (!point_in_profile(*p, kez_vector(1.0, 0.0, 0.0), node_off_outline(*this, *p))) continue;
    *out = p;
    return;
  }
}

void kez_profile::split_profile_by_profile(kez_profile& a, kez_profile& b, MCX_Lin_List* list, std::int16_t* code) {
  MCX_Lin_List* both = new MCX_Lin_List();
  lin_append(both, &a);
  lin_append(both, &b);
  // Called for the orientation, not the order, as the list is thrown away. It may reverse a and b
  // themselves and gives both new numbers.
  number_profiles(both, 1);
  lin_destroy(both);
  if (a.head) b.set_z(a.head->z);
  MCX_Lin_List* pieces = new MCX_Lin_List();
  // With the nested flag 1, an a inside b returns 1 without pieces, which becomes *code 1. Cleanup
  // 0 keeps nodes on straight stretches, so the crossings, now nodes of a as well, are still there
  // for the node tests below.
  const std::int16_t r = b.subtract(a, pieces, 1, 0);
  if (r == 2) {
    *code = 0;
  } else if (pieces->count == 0) {
    *code = 1;
  } else {
    *code = 2;
    while (pieces->count) {
      auto* piece = static_cast<kez_profile*>(lin_pop(pieces));
      bool off_a = false;
      for (const kez_coords* n = piece->head; n && !off_a; n = n->next) off_a = !node_of(a, *n);
      if (off_a)
        parts_along_a(piece, a, list);
      else
        part_on_a(piece, b, list);
    }
  }
  destroy_all(pieces);
  lin_destroy(pieces);
}

void unite_profile_lists(MCX_Lin_List* a, MCX_Lin_List* b, MCX_Lin_List* out, double z, int flag) {
  // With any other flag the pairwise merge runs even when one list is empty, so overlapping
  // profiles within the other list are still united.
  if (flag == 1 && (a->count == 0 || b->count == 0)) {
    MCX_Lin_List* only = a->count ? a : b;
    for (int i = 0; i < only->count; ++i) lin_append(out, copy_at_z(*at(only, i), z));
    return;
  }
  MCX_Lin_List* work = new MCX_Lin_List();
  for (MCX_Lin_List* from : {a, b})
    for (int i = 0; i < from->count; ++i) lin_append(work, copy_at_z(*at(from, i), z));
  number_profiles(work, 1);
  MCX_Lin_List* results = new MCX_Lin_List();
  // Every merge removes one profile, so the walk ends.
  for (int i = 0; i < work->count;) {
    kez_profile* x = at(work, i);
    bool merged = false;
    for (int j = i + 1; j < work->count && !merged; ++j) {
      kez_profile* y = at(work, j);
      // Flag 1 makes unite append nothing for two profiles that stay apart, so both remain in work
      // unmerged.
      if (!x->unite_into(*y, results, 1)) continue;
      for (int k = 0; k < results->count; ++k) {
        at(results, k)->set_z(z);
        if (y->range_flag) at(results, k)->range_flag = y->range_flag;
      }
      number_profiles(results, 0);
      // The larger index j goes first, so that i stays valid. The results go in at i, which does
      // not advance, so a merged outline is tried against all later profiles again: if A misses B
      // but merges with C, the result meets B next.
      lin_remove_at(work, j);
      delete y;
      lin_remove_at(work, i);
      delete x;
      while (results->count) lin_insert_at(work, lin_pop(results), i);
      merged = true;
    }
    if (!merged) ++i;
  }
  lin_destroy(results);
  move_last_first(work, out);
  lin_destroy(work);
}

void unite_profile_lists(const fm_grid*, MCX_Lin_List* a, MCX_Lin_List* b, MCX_Lin_List* out, double z, int flag) {
  unite_profile_lists(a, b, out, z, flag);
}

void intersect_profile_lists(MCX_Lin_List* a, MCX_Lin_List* b, MCX_Lin_List* out, double z) {
  if (a->count == 0 || b->count == 0) return;
  MCX_Lin_List* copies[2] = {new MCX_Lin_List(), new MCX_Lin_List()};
  MCX_Lin_List* sources[2] = {a, b};
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < sources[s]->count; ++i) {
      kez_profile* c = copy_at_z(*at(sources[s], i), z);
      // The copy starts with extra 0, and the loop below skips every y without it.
      c->extra = at(sources[s], i)->extra;
      lin_append(copies[s], c);
    }
    // Not sorted, because iy must name the same profile in the copies and in b, whose flag is
    // cleared through it.
    number_profiles(copies[s], 0);
  }
  const int first = out->count;
  for (int ix = 0; ix < copies[0]->count; ++ix) {
    kez_profile* x = at(copies[0], ix);
    for (int iy = 0; iy < copies[1]->count; ++iy) {
      kez_profile* y = at(copies[1], iy);
      if (!y->extra) continue;
      const int before = out->count;
      if (!x->common_area_into(*y, out) || out->count == before) continue;
      // Clears the caller's flag only. The copy keeps its own, so y is still tried against the
      // remaining x; a profile of b whose flag is still set at the end gave no common area.
      at(b, iy)->extra = 0;
      for (int k = 0; k < a->count; ++k) {
        kez_profile* source = at(a, k);
        if (source->count != x->count || !same_box_xy(*source, *x)) continue;
        // Points to the caller's profile, since the copy x is deleted before the function returns.
        at(out, out->count - 1)->source = source;
        break;
      }
    }
  }
  const kez_vector up(0.0, 0.0, 1.0);
  // Goes backwards so that a removal does not shift entries still to be visited, and stops at
  // first so that earlier contents of out are left alone.
  for (int i = out->count - 1; i >= first; --i) {
    kez_profile* p = at(out, i);
    if (p->count < 2 || !p->is_closed()) {
      lin_remove_at(out, i);
      delete p;
    } else if (p->needs_reversal(up)) {
      p->reverse();
    }
  }
  for (MCX_Lin_List* c : copies) {
    destroy_all(c);
    lin_destroy(c);
  }
}

void intersect_profile_lists(const fm_grid*, MCX_Lin_List* a, MCX_Lin_List* b, MCX_Lin_List* out, double z) {
  intersect_profile_lists(a, b, out, z);
}

int clip_profiles_by(kez_profile* cutter, MCX_Lin_List* list, int start, MCX_Lin_List* islands) {
  int changed = 0;
  MCX_Lin_List* pieces = new MCX_Lin_List();
  for (int k = start; k < list->count;) {
    kez_profile* s = at(list, k);
    const std::int16_t r = s->subtract(*cutter, pieces, 1, 1);
    cutter->processed = 1;
    if (r == 2) {
      lin_remove_at(list, k);
      delete s;
      destroy_all(pieces);
      changed = 1;
      continue;
    }
    // A result of 1 without pieces means that the cutter lies inside s as a hole. s stays whole,
    // and islands gets a copy because clip_profile_lists deletes the cutter itself.
    if (pieces->count == 0) {
      lin_append(islands, new kez_profile(*cutter));
      changed = 0;
      break;
    }
    lin_remove_at(list, k);
    delete s;
    number_profiles(pieces, 1);
    // Popping from the end and inserting at k each time keeps the sorted order. k then passes the
    // new pieces, from which this cutter is already taken: with k 2 and n 3 the next subject is at
    // 5.
    const int n = pieces->count;
    while (pieces->count) lin_insert_at(list, lin_pop(pieces), k);
    changed = 1;
    k += n;
  }
  destroy_all(pieces);
  lin_destroy(pieces);
  return changed;
}

void clip_profile_lists(MCX_Lin_List* list, MCX_Lin_List* cutters, MCX_Lin_List* out, MCX_Lin_List* islands) {
  for (int i = 0; i < list->count;) {
    bool again = false;
    for (int j = 0; j < cutters->count && !again;) {
      kez_profile* cutter = at(cutters, j);
      const int changed = clip_profiles_by(cutter, list, i, islands);
      // One pass from i to the end of the list uses the cutter up. It is then removed, and j names
      // the next one without advancing.
      if (cutter->processed) {
        lin_remove_at(cutters, j);
        delete cutter;
      } else {
        ++j;
      }
      // A change leaves the inner loop so that list->count is tested again: clipping may have
      // removed the last profile, and index i would no longer exist.
      again = changed == 1;
    }
    if (!again) ++i;
  }
  // list ends up empty but is not freed, its profiles now in out. Cutters that were not reached
  // because the list ran empty are deleted as well.
  move_last_first(list, out);
  destroy_all(cutters);
}

void clip_profile_lists(const fm_grid*, MCX_Lin_List* list, MCX_Lin_List* cutters, double, MCX_Lin_List* out,
                        MCX_Lin_List* islands) {
  clip_profile_lists(list, cutters, out, islands);
}
