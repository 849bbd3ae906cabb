/*
 * Builds the state a rest-machining test runs on and finds the corners of a solid with it. The
 * setup makes things in the order they depend on each other: the model and its box, then the lead,
 * then the method record from both, then the two balls from the record. The corner fixture holds
 * such a setup and runs the search on its grid. The model's boundary information lies outside the
 * objects, so constructing or destroying a setup clears it for any other still alive.
 */
#include "engine/rough/tests/support/rest_run_support.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/lead_from_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/finish/tool.hpp"
#include "engine/core/tests/support/mesh_builders.hpp"
#include "engine/rough/corner_search.hpp"
#include "engine/rough/cutter_entries.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/model_boundary_info.hpp"

kez_box solid_box(const test_solid& solid) {
  kez_box box;
  bool first = true;
  for (const test_face& f : solid.faces) {
    for (const test_triangle& t : f) {
      for (const fm_position& p : {t.a, t.b, t.c}) {
        // The first vertex sets all six bounds, so the box never takes in the origin by accident.
        if (first) box = kez_box(p, p);
        first = false;
        box.max_x = std::max(box.max_x, p.x), box.max_y = std::max(box.max_y, p.y), box.max_z = std::max(box.max_z, p.z);
        box.min_x = std::min(box.min_x, p.x), box.min_y = std::min(box.min_y, p.y), box.min_z = std::min(box.min_z, p.z);
      }
    }
  }
  return box;
}

rest_setup::rest_setup(const test_solid& solid, double previous_diameter, double rest_diameter)
    : model_(solid.faces, 5.0, 1.0), box(solid_box(solid)) {
  clear_model_boundary_info();
  lead = kez_lead_from_parameters();
  kez_set_drive_curve_method_var(&box, lead, -9999.0, 2.0, 0.01, 0.05, 0.0, 1.0, -99999.0, 1, 1.0, &method);
  kez_set_ball_cutter(previous_diameter, 50.0, method, &previous);
  kez_set_ball_cutter(rest_diameter, 50.0, method, &rest);
}

rest_setup::~rest_setup() {
  // The body runs before the members are destroyed, so the boundaries are cleared while the model
  // still exists.
  clear_model_boundary_info();
  delete previous;
  delete rest;
  delete method;
  delete lead;
}

rest_corners::rest_corners(const test_solid& solid)
    : run(solid), mesh(all_triangles(solid.faces)), faces(new MCX_Lin_List()) {
  // The setup's constructor has just cleared the boundaries, so they are built here, before the
  // search.
  build_model_boundary_info(run.grid());
  find_sharp_changes(run.grid(), run.previous, run.rest, faces, &corners, run.method);
  corners.order_elements();
}

rest_corners::~rest_corners() { lin_destroy(faces); }

sharp_change_element* rest_corners::along_x(double x) const {
  // Only an element's first point is compared, to within 1e-9; of several at the same x the first
  // in the sorted order is returned.
  for (int i = 0; i < corners.element_count(); ++i)
    if (std::fabs(corners.element(i)->position(0).x - x) < 1e-9) return corners.element(i);
  return nullptr;
}

void set_rest_messages(engine_message_table& messages) {
  messages.set(19, "path %d of corner %d");
  messages.set(20, "corner");
  messages.set(21, "searching corners");
  messages.set(22, nullptr);
  messages.set(5, "total %.3f min");
}
