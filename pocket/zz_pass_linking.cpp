/*
 * Joins scan segments into tool passes and appends them, with the moves between them, to the
 * current results. A linking call resets the walk state and offers each segment to a walker, which
 * follows next_linked and first recurses into next_in_row. For each segment the walker makes a
 * connecting move or a boundary link from an earlier pass, then emits the pass. The globals carry
 * position, last hit and direction between steps, so elements must be emitted in travel order.
 */
#include "pocket/zz_pass_linking.hpp"

#include "pocket/chain_list.hpp"
#include "pocket/zz_scan.hpp"

mw_vector zz_tool_position;
int zz_position_known = 0;
zzSegment* zz_prev_pass = nullptr;
zzIntrPoint* zz_last_hit = nullptr;
int zz_first_in_row = 0;
// 2 runs a pass from its start hit to its end hit, 1 the other way.
int zz_direction = 2;

namespace {

mw_vector at(const zzIntrPoint* h) { return {h->px, h->py, 0.0}; }

PktSegment* line(const mw_vector& a, const mw_vector& b, int link_kind) {
  return new PktSegment(new PktLine(mw_vector(a.x, a.y, 0), mw_vector(b.x, b.y, 0)), 0,
                        link_kind);
}

// Appending and noting the position belong together, because later connecting moves start from the
// noted position.
void emit(PktSegment* element) {
  if (!element || !pkt_chain_list) return;
  pkt_chain_list->results.lin_append(element);
  zz_note_tool_position(element);
}

void emit_link(PktSegment* first, PktSegment* second, PktSegment** pieces) {
  emit(first);
  emit(second);
  for (int k = 0; k < zz_piece_slots && pieces[k]; ++k) emit(pieces[k]);
}

// Forgetting the position makes the first approach of a run begin at its own target instead of
// where the last run stopped.
void start_run() {
  zz_direction = 2;
  zz_prev_pass = nullptr;
  zz_last_hit = nullptr;
  zz_position_known = 0;
}

void set_last_hit(zzIntrPoint* h) {
  zz_last_hit = h;
  if (!zz_position_known) {
    zz_position_known = 1;
    zz_tool_position = at(h);
  }
}

// The approach runs to the segment's start hit, in both modes.
void approach(zzSegment* s) {
  zzIntrPoint* a = s->start;
  // Clearing the flag lets the passes that follow in this walk use boundary links again.
  zz_first_in_row = 0;
  zz_last_hit = a;
  if (!zz_position_known) {
    zz_position_known = 1;
    zz_tool_position = at(a);
  }
  if (zz_touches_result(a)) {
    emit(line(zz_tool_position, at(a), 1));
  } else {
    // This line is appended without noting the position, since the zero-length line after it sets
    // the position to the same point.
    if (pkt_chain_list) pkt_chain_list->results.lin_append(line(zz_tool_position, at(a), 1));
    emit(line(at(a), at(a), 2));
  }
}

template <class Link>
void link_along_boundary(Link build, zzSegment* p, zzSegment* s, double angle, int corner) {
  PktSegment* first = nullptr;
  PktSegment* second = nullptr;
  PktSegment* pieces[zz_piece_slots] = {};
  build(p, s, &first, &second, pieces, angle, corner);
  emit_link(first, second, pieces);
}

// The pass that last ended on the element or on one of the next 38 along its chain: forward
// when the boundary at the hit runs against or across the advance of the scan lines, else
// backward.
zzSegment* previous_pass(PktSegment* element, const zzIntrPoint& h, double angle, int corner) {
  if (!element || !element->curve) return nullptr;
  const int sense = zz_walk_sense(*element, h, angle, corner);
  int c = 0, i = 0;
  if (!zz_locate_element(element, &c, &i)) return nullptr;
  MFR_Lin_List& elements = lin_at<PktChain>(pkt_chain_list->working, c)->input;
  const int n = elements.count;
  for (int j = 0; j < 39; ++j) {
    auto* candidate = lin_at<PktSegment>(elements, i);
    if (!candidate) return nullptr;
    if (zzSegment* pass = zz_pass_ended_on(candidate)) return pass;
    // The index wraps at both ends of the chain: with n = 5, going back from 0 gives (0 + 4) % 5 =
    // 4.
    i = sense == 1 ? (i + 1) % n : (i + n - 1) % n;
  }
  return nullptr;
}

}  // namespace

void zz_note_tool_position(const PktSegment* element) {
  if (!element || !element->curve) return;
  mw_vector s, e, c;
  double r = 0;
  int dir = 0;
  element->curve->geometry(&s, &e, &c, &r, &dir);
  zz_tool_position = element->link_kind == 2 ? s : e;
  zz_position_known = 1;
}

// An element keeps one entry, so a later pass ending on it replaces the earlier one.
void zz_register_pass_end(PktSegment* element, zzSegment* pass) {
  if (!element) return;
  MFR_Lin_List& map = zz_pass_end_map();
  for (int i = 0; i < map.count; ++i) {
    auto* r = lin_at<zzSegToZZSeg>(map, i);
    if (r->element == element) {
      r->segment = pass;
      return;
    }
  }
  map.lin_append(new zzSegToZZSeg(element, pass));
}

zzSegment* zz_pass_ended_on(PktSegment* element) {
  if (!element) return nullptr;
  MFR_Lin_List& map = zz_pass_end_map();
  for (int i = 0; i < map.count; ++i) {
    auto* r = lin_at<zzSegToZZSeg>(map, i);
    if (r->element == element) return r->segment;
  }
  // The null entry records that the element was asked for, and a later registration fills it in.
  map.lin_append(new zzSegToZZSeg(element, nullptr));
  return nullptr;
}

zzSegment* zz_find_previous_pass(zzSegment* s, PktSegment* element, double angle, int corner) {
  return previous_pass(element, *s->start, angle, corner);
}

zzSegment* zz_find_previous_pass_back(zzSegment* s, PktSegment* element, double angle,
                                      int corner) {
  return previous_pass(element, *s->end, angle, corner);
}

// Each pass runs from start to end. To reach the next one the tool goes straight back to the
// previous pass's start hit and follows the boundary from there.
void zz_walk_one_way(zzSegment* s, double angle, int corner) {
  while (s && !s->done) {
    if (s->next_in_row) {
      const int saved_first = zz_first_in_row;
      zzSegment* saved_prev = zz_prev_pass;
      zz_first_in_row = 1;
      // The row neighbour must begin with an approach, as the pass before s is no neighbour of its
      // own. Both values are restored afterwards, but the last hit stays where the inner walk left
      // the tool.
      zz_prev_pass = nullptr;
      zz_walk_one_way(s->next_in_row, angle, corner);
      zz_first_in_row = saved_first;
      zz_prev_pass = saved_prev;
    }
    // The mark stops the walk when links lead back to an emitted pass, and lets the outer loop
    // offer each segment without repeats.
    s->done = 1;
    if (zz_first_in_row == 0 && zz_prev_pass && zz_last_hit) {
      zzSegment* p = zz_prev_pass;
      emit(line(at(zz_last_hit), at(p->start), 1));
      link_along_boundary(zz_boundary_link, p, s, angle, corner);
    } else {
      approach(s);
    }
    zz_prev_pass = s;
    set_last_hit(s->end);
    emit(line(at(s->start), at(s->end), 0));
    s = s->next_linked;
  }
}

// Passes change direction each time. The inner walk flips the direction too, so it is restored
// before s is handled.
void zz_walk_alternating(zzSegment* s, double angle, int corner) {
  while (s && !s->done) {
    if (s->next_in_row) {
      const int saved_first = zz_first_in_row;
      zzSegment* saved_prev = zz_prev_pass;
      const int saved_direction = zz_direction;
      zz_walk_alternating(s->next_in_row, angle, corner);
      zz_first_in_row = saved_first;
      zz_prev_pass = saved_prev;
      zz_direction = saved_direction;
    }
    s->done = 1;
    // The previous pass is looked up from the side where s is entered, which replaces the value
    // restored above.
    zz_prev_pass = zz_direction == 2 ? zz_find_previous_pass(s, s->start_element, angle, corner)
                                     : zz_find_previous_pass_back(s, s->end_element, angle, corner);
    zzSegment* p = zz_prev_pass;
    bool approached = false;
    if (zz_first_in_row != 0 || !p || !zz_last_hit) {
      approach(s);
      approached = true;
    }
    if (zz_direction == 2) {
      if (p && !approached) {
        // No move is needed if the tool already stands at p's start hit, as it does right after p
        // was run from end to start.
        if (!zz_same_point(zz_last_hit, p->start)) emit(line(at(zz_last_hit), at(p->start), 1));
        link_along_boundary(zz_boundary_link, p, s, angle, corner);
      }
      zz_prev_pass = s;
      zz_direction = 1;
      set_last_hit(s->end);
      // The element where the tool leaves the pass is registered, so that a later search along the
      // boundary finds this pass.
      zz_register_pass_end(s->end_element, s);
      emit(line(at(s->start), at(s->end), 0));
    } else {
      if (p && !approached) {
        if (!zz_same_point(zz_last_hit, p->end)) emit(line(at(zz_last_hit), at(p->end), 1));
        link_along_boundary(zz_boundary_link_back, p, s, angle, corner);
      }
      zz_prev_pass = s;
      zz_direction = 2;
      set_last_hit(s->start);
      zz_register_pass_end(s->start_element, s);
      emit(line(at(s->end), at(s->start), 0));
    }
    s = s->next_linked;
  }
}

void zz_link_passes(double angle, int corner) {
  start_run();
  MFR_Lin_List& all = zz_all_segments();
  const int n = all.count;
  // Segments already reached through links are marked done, so the call returns for them at once.
  for (int i = 0; i < n; ++i) zz_walk_one_way(lin_at<zzSegment>(all, i), angle, corner);
}

void zz_link_passes_alternating(double angle, int corner) {
  start_run();
  MFR_Lin_List& all = zz_all_segments();
  for (int i = 0; i < all.count; ++i) zz_walk_alternating(lin_at<zzSegment>(all, i), angle, corner);
}
