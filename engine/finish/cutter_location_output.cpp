/*
 * Records cutter locations on a toolpath segment, with the contacts that held the cutter there.
 * Emitting a location can use up the cutter's contact list, and it advances a counter kept between
 * calls that decides when a debug draw is due.
 */
#include "engine/finish/cutter_location_output.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_list.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/toolpath.hpp"

int location_class_of_type(int type) {
  if (type == 4) return kez_class_gap;
  if (type == 1) return kez_class_cut;
  return kez_class_clearance;
}

void emit_cutter_location(tool& cutter, toolpath_seg* segment, const fm_position& base,
                          const fm_position& contact, const PFACET* facet, int point_class,
                          bool with_face, int attach) {
  const std::int32_t face =
      with_face && facet != nullptr ? static_cast<std::int16_t>(facet->face) : -1;
  cutter_location* location = new cutter_location(base, contact, face);
  location->flags = 0;
  location->set_point_class(point_class);
  if (attach != 0) {
    bool attached = false;
    for (int i = 0; i < cutter.contact_points.count; ++i) {
      kez_contact_pt* c = cutter.contact_points.items[i];
      // The second test leaves out the contact the location already stores as its second point, so
      // it is not listed twice.
      if (std::fabs(c->distance - cutter.best_depth) < 0.0001 &&
          fm_position::distance(c->point, location->second) >= 1e-8) {
        lin_append(location->positions, new fm_position(c->point));
        attached = true;
      }
      // Freed whether attached or not, as the location holds its own copy of the point; the count
      // must then be zeroed, or the list would still offer deleted contacts.
      delete c;
    }
    cutter.contact_points.count = 0;
    if (attached) location->flags |= 1u;
  }
  segment->append(location);
  ++kez_pending_draw_count;
  if (kez_param_get_flag(kez_params().external_tp_display) == 0) return;
  if (kez_pending_draw_count != kez_param_get_int(kez_params().disp_cloc_seg)) return;
  const int count = segment->count();
  // Starts one location before the pending ones: with 25 locations and 10 pending the start index
  // is 14. The clamp covers a segment with no earlier location.
  draw_debug_points(segment, std::max(count - kez_pending_draw_count - 1, 0), count, cutter.scale);
  kez_pending_draw_count = 0;
}
