// The link from one pass of a depth-first chain to the next one below it, by the record's
// transition: 0 up to the clearance plane and over (also for any value but 1 and 2), 1 over the
// model, 2 lifted by the feed distance only, where that way is clear of the model, else as 0.
// With inter_entry_exit the retract and lifted links go through the lead-out and lead-in
// instead.
#include <algorithm>
#include <cmath>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/lead_clearance.hpp"
#include "engine/core/segment_editing.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/chord_refinement.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/z_toolpath_node.hpp"

namespace {

enum z_link_type { retract_link = 0, model_link = 1, lifted_link = 2 };

constexpr double max_clear_spacing = 0.05;

void append_point(toolpath_seg* link, double x, double y, double z, int point_class) {
  const fm_position p(x, y, z);
  auto* location = new cutter_location(p, p, -1);
  location->set_point_class(point_class);
  link->append(location);
}

bool through_leads() { return kez_param_get_int(kez_params().inter_entry_exit) != 0; }

void retract_moves(toolpath_seg* link, kez_cutter_tip& last, const fm_position& q, const method_var& record) {
  const fm_position& p = last.position;
  last.set_point_class(kez_class_before_retract);
  append_point(link, p.x, p.y, p.z + record.feed_distance, kez_class_retract);
  append_point(link, p.x, p.y, record.clearance_pln, kez_class_clearance);
  append_point(link, q.x, q.y, record.clearance_pln, kez_class_over_start);
  append_point(link, q.x, q.y, q.z + record.feed_distance, kez_class_plunge);
}

// 1 when the cutter, its tip moving straight from a to b, stays clear of the model: tested at
// least every tenth of its radius (and every 0.05), so that nothing under its way slips between.
bool move_is_clear(const fm_position& a, const fm_position& b, const z_output& c) {
  kez_cutter_clearance<tool, fm_grid> cutter(c.cutter, c.grid);
  const double spacing = std::min(0.1 * c.cutter->radius, max_clear_spacing);
  const double lift = cutter.tip_offset();
  const int n = std::max(1, static_cast<int>(std::ceil(fm_position::distance(a, b) / spacing)));
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    if (!cutter.clear_at(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z) + lift)) return false;
  }
  return true;
}

// The lifted link crosses at the last point's height plus the feed distance, where a pass of the
// level below may start on the far side of an island or beyond the boundary's cut: it is taken
// only where that crossing is clear of the model.
bool lifted_way_clear(const fm_position& p, const fm_position& q, const z_output& c) {
  const double h = p.z + c.record->feed_distance;
  return move_is_clear(fm_position(p.x, p.y, h), fm_position(q.x, q.y, h), c);
}

void lifted_moves(toolpath_seg* link, kez_cutter_tip& last, const fm_position& q, const method_var& record) {
  const fm_position& p = last.position;
  const double lifted = p.z + record.feed_distance;
  last.set_point_class(kez_class_before_retract);
  append_point(link, p.x, p.y, lifted, kez_class_clearance);
  append_point(link, q.x, q.y, lifted, kez_class_over_start);
  append_point(link, q.x, q.y, q.z + record.feed_distance, kez_class_plunge);
}

// The cutter driven over the model from p to q, its moves kept on the drop surface, never below
// q's height, thinned; its cutting points become model-link points.
void model_moves(toolpath_seg* link, const fm_position& p, const fm_position& q, const z_output& c) {
  if (std::fabs(p.x - q.x) < kez_coordinate_tolerance && std::fabs(p.y - q.y) < kez_coordinate_tolerance) {
    append_point(link, p.x, p.y, p.z, kez_class_model_link);
    append_point(link, q.x, q.y, q.z, kez_class_model_link);
    return;
  }
  auto* wire = new kez_wire();
  wire->add_segment(p, q);
  const method_var& record = *c.record;
  driver* walker = make_arb_driver(wire, record.step_over, record.min_stepfwd, record.ftol, 0, 0, 0, 0);
  set_step_from_scallop(*c.cutter, *walker);
  if (walker->next_stroke() != 0) {
    drive_stroke(c.cutter, c.grid, walker, nullptr, link);
    // Between two drops the straight move may pass under the drop surface (down a convex slope,
    // into a corner): such moves are split at fresh drops, as the finishing links are.
    refine_driven_chords(*c.cutter, c.grid, *walker, link);
  }
  delete walker;
  delete wire;
  clamp_min_z(link, q.z);
  thin_points(link, c.cutter->diameter, kez_param_get_double(kez_params().thinning_tol), 0);
  for (int i = 0; i < link->count(); ++i)
    if (link->at(i)->point_class() == kez_class_cut) link->at(i)->set_point_class(kez_class_model_link);
}

// The lead-out of the last segment and the lead-in of the next, the lead's retract height at
// `height` meanwhile.
void lead_moves_at(fm_toolpath* toolpath, toolpath_seg* next, const z_output& c, double height) {
  kez_lead* lead = c.record->lead;
  if (lead == nullptr) return;
  lead->clearance_height = height;
  append_lead_pair(toolpath, next, c);
  lead->clearance_height = c.record->clearance_pln;
}

}  // namespace

void kez_z_depth_first_toolpath_node::z_link_moves(const z_output& c, fm_toolpath* toolpath, toolpath_seg* next) {
  toolpath_seg* last_segment = toolpath->last_segment();
  if (next == nullptr || next->count() == 0 || last_segment == nullptr || last_segment->count() == 0) return;
  kez_cutter_tip& last = *last_segment->at(last_segment->count() - 1);
  const fm_position p = last.position;
  const fm_position q = next->at(0)->position;
  const method_var& record = *c.record;
  int type = record.transition == model_link || record.transition == lifted_link ? record.transition : retract_link;
  if (type == lifted_link && !lifted_way_clear(p, q, c)) type = retract_link;
  if ((type == retract_link || type == lifted_link) && through_leads()) {
    lead_moves_at(toolpath, next, c, type == retract_link ? record.clearance_pln : p.z + record.feed_distance);
    return;
  }
  auto* link = new toolpath_seg();
  link->pass_number = last_segment->pass_number;
  if (type == model_link)
    model_moves(link, p, q, c);
  else if (type == lifted_link)
    lifted_moves(link, last, q, record);
  else
    retract_moves(link, last, q, record);
  if (link->count() > 0)
    toolpath->add_segment(link);
  else
    free_z_segment(link);
}
