/*
 * Decides how each new cut segment is reached from the toolpath's last one: by a link inside an
 * element, by leads at its start. The state is element_started, which append sets and nothing here
 * clears, so a new element needs it false again. Joining segments go into the toolpath before the
 * cut they lead to.
 */
#include "engine/rough/rest_path_joins.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/end_moves.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/rest_machining.hpp"

namespace {

// The lead moves are made with the cutter's clearance tests: the vertical arc form, on the right.
constexpr int lead_form = 1;
constexpr int lead_side = 0;

bool has_points(const toolpath_seg* s) { return s != nullptr && s->count() > 0; }

// Takes over s: the toolpath gets it when it has points, otherwise its points and then the segment
// are freed. A null s, as from rest_link_move, is accepted.
void keep_or_free(fm_toolpath* toolpath, toolpath_seg* s) {
  if (has_points(s)) {
    toolpath->add_segment(s);
    return;
  }
  if (s == nullptr) return;
  s->free_points();
  delete s;
}

}  // namespace

void rest_joiner::append(toolpath_seg* segment) {
  toolpath_seg* last = toolpath->last_segment();
  if (element_started) {
    keep_or_free(toolpath, rest_link_move(cutter, last, segment, 2));
  } else if (lead != nullptr) {
    // The first cut of an empty toolpath has nothing to lead out of, but still gets its lead-in.
    if (has_points(last)) {
      auto* lead_out = new toolpath_seg();
      lead->add_lead_out(last, lead_out, cutter, grid, lead_form, lead_side);
      keep_or_free(toolpath, lead_out);
    }
    auto* lead_in = new toolpath_seg();
    lead->add_lead_in(segment, lead_in, cutter, grid, lead_form, lead_side);
    keep_or_free(toolpath, lead_in);
  }
  element_started = true;
  toolpath->add_segment(segment);
}

void rest_joiner::finish() {
  toolpath_seg* last = toolpath->last_segment();
  if (lead == nullptr || !has_points(last)) return;
  auto* lead_out = new toolpath_seg();
  lead->add_lead_out(last, lead_out, cutter, grid, lead_form, lead_side);
  keep_or_free(toolpath, lead_out);
}

// Null when either segment is missing or empty, since the link needs the last point of one and the
// first of the other.
toolpath_seg* rest_link_move(tool*, toolpath_seg* previous, toolpath_seg* next, int) {
  if (!has_points(previous) || !has_points(next)) return nullptr;
  kez_cutter_tip* end = previous->at(previous->count() - 1);
  kez_cutter_tip* start = next->at(0);
  const fm_position& e = end->position;
  const fm_position& s = start->position;
  auto* link = new toolpath_seg();
  if (std::fabs(e.z - s.z) < kez_coordinate_tolerance) {
    link->append(end->transform(nullptr));
    link->append(start->transform(nullptr));
    return link;
  }
  // The crossing runs at the higher end: from z 2 to z 5 both link points lie at z 5, the first
  // above the old end, the second at the new start.
  const double h = std::max(e.z, s.z);
  append_lead_point(link, fm_position(e.x, e.y, h), kez_class_clearance);
  append_lead_point(link, fm_position(s.x, s.y, h), kez_class_over_start);
  // This changes the previous cut itself, not the link.
  end->set_point_class(kez_class_retract);
  return link;
}
