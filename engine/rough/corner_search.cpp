/*
 * Drives short probes from the sides of each face boundary into the face and judges where the
 * cutter first comes to rest on it. The previous cutter goes first, and the rest cutter is driven
 * only where the previous one missed the face. One result segment serves all probes: each drive
 * frees the last one, so a result must be read before the next drive, and find_sharp_changes frees
 * the final one. What the probes of a face learn gathers in a face_reach, which decides at the end
 * whether the face is listed.
 */
#include "engine/rough/corner_search.hpp"

#include "engine/core/segment_editing.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/driver_entries.hpp"
#include "engine/rough/model_boundary_info.hpp"
#include "engine/rough/rest_geometry.hpp"
#include "engine/rough/sharp_change.hpp"

namespace {

// A probe runs this many previous radii into the face.
constexpr double probe_reach = 1.2;
// The path bends upward onto the face by more than about 5.7 degrees.
constexpr double sharp_turn = -0.1;
// The contact drops onto the face from more than this height (engine units).
constexpr double sharp_drop = 2.0;
// A face whose inward direction is this close to vertical stands upright.
constexpr double upright_squared = 1e-6;

fm_position contact_of(const kez_cutter_tip* location) {
  fm_position p;
  location->get_position(p);
  return p;
}

// The contact's distance from the axis in plan, scaled by r / R: a contact 3 from the axis with R
// = 5 and r = 2 gives 3 / 5 * 2 = 1.2.
double width_correction(const kez_cutter_tip* location, double R, double r) {
  return distance_xy(location->position, contact_of(location)) / R * r;
}

// Gathered over all sides of one face; given_up ends the probing of that face.
struct face_reach {
  bool previous = false, rest = false, given_up = false;
};

// The caller owns the wire. For a previous diameter of 10 the probe is 1.2 * 10 / 2 = 6 long.
kez_wire* probe_path(const fm_position& from, const kez_unit_vector& n, double length) {
  auto* probe = new kez_wire();
  probe->add_segment(from, fm_position(from.x + length * n.x, from.y + length * n.y, from.z + length * n.z));
  return probe;
}

// Probes segment k of the side; 1 when the side gave an element.
int probe_segment(fm_grid* grid, tool* previous, tool* rest, sharp_change_boundary* boundary, method_var* method,
                  const bound_elem& side, int k, int face, face_reach& reach, toolpath_seg*& result) {
  const kez_unit_vector n = segment_inward_direction(side.point(k), side.point(k + 1), face);
  if (n.x * n.x + n.y * n.y <= upright_squared) {
    // Earlier findings are cleared too, so an upright face is not listed even if the rest cutter
    // had reached it from another segment. Elements already added stay.
    reach = face_reach{false, false, true};
    return 0;
  }
  const fm_position a = side.position(k), b = side.position(k + 1);
  const fm_position middle((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
  kez_wire* probe = probe_path(middle, n, probe_reach * previous->diameter / 2);
  int found = 0;
  drive_probe(grid, method, probe, previous, result);
  if (probe_touches_face(result, face) != 0) {
    double face_width = 0, other_width = 0;
    int neighbour = -1;
    if (test_sharp_change(result, face, face_width, other_width, neighbour, previous, rest) != 0) {
      // The element is made from the whole side, not just this segment, which is why probe_side
      // stops at the first one found.
      auto* element = new sharp_change_element(side);
      element->face_width = face_width;
      element->other_width = other_width;
      element->face = face;
      element->neighbour_face = neighbour;
      boundary->add(element);
      found = 1;
    }
    // Set by the touch alone, with or without a sharp change: a face the previous cutter reaches
    // must not be listed.
    reach.previous = true;
  } else {
    drive_probe(grid, method, probe, rest, result);
    if (probe_touches_face(result, face) != 0) reach.rest = true;
  }
  delete probe;
  return found;
}

// Probes the side once per quarter of its length, until it gives an element or the face is given up.
void probe_side(fm_grid* grid, tool* previous, tool* rest, sharp_change_boundary* boundary, method_var* method,
                const bound_elem& side, int face, face_reach& reach, toolpath_seg*& result) {
  for (int k : probed_segments(side)) {
    // Giving up returns 0 like an ordinary miss, so the flag has to be looked at before each
    // probe.
    if (reach.given_up) return;
    if (probe_segment(grid, previous, rest, boundary, method, side, k, face, reach, result) != 0) return;
  }
}

}  // namespace

void find_sharp_changes(fm_grid* grid, tool* previous, tool* rest, MCX_Lin_List* faces,
                        sharp_change_boundary* boundary, method_var* method) {
  toolpath_seg* result = nullptr;
  MCX_Lin_List* list = model_boundary_list();
  for (int f = 0; f < list->count; ++f) {
    const face_boundary* fb = model_face_boundary(f);
    face_reach reach;
    for (int s = 0; s < fb->side_count() && !reach.given_up; ++s)
      probe_side(grid, previous, rest, boundary, method, *fb->side(s), f, reach, result);
    // Decided only after the sides are done, since a later side may still show the previous cutter
    // reaching the face.
    if (!reach.previous && reach.rest) lin_append(faces, face_item(f));
  }
  if (result != nullptr) {
    result->free_points();
    delete result;
  }
}

// For a side of length 8 in four segments of 2 the threshold is 2: the sums 2 and 4 probe segment
// 1, then from 0 again 2 and 4 probe segment 3. A side of one segment with length above 0 is
// probed there.
std::vector<int> probed_segments(const bound_elem& side) {
  std::vector<int> probed;
  double sum = 0.0;
  for (int k = 0; k + 1 < side.point_count(); ++k) {
    sum += fm_position::distance(side.position(k), side.position(k + 1));
    if (sum <= side.length / 4) continue;
    sum = 0.0;
    probed.push_back(k);
  }
  return probed;
}

void drive_probe(fm_grid* grid, method_var* method, kez_wire* probe, tool* cutter, toolpath_seg*& result) {
  if (result != nullptr) {
    result->free_points();
    delete result;
  }
  result = new toolpath_seg();
  driver* walker = nullptr;
  // The new segment is already in place, so without a driver the caller reads an empty result and
  // not the previous probe's.
  if (kez_create_drive_curve_driver(method, probe, &walker) == 0) return;
  // The cutter takes over the grid's origin and cell size before the stroke is driven on that
  // grid.
  cutter->grid_origin_x = grid->origin.x;
  cutter->grid_origin_y = grid->origin.y;
  cutter->cell_size = grid->cell_size;
  set_step_from_scallop(*cutter, *walker);
  walker->next_stroke();
  drive_stroke(cutter, grid, walker, nullptr, result);
  delete walker;
}

int probe_touches_face(const toolpath_seg* result, int face) {
  for (int i = 0; result != nullptr && i < result->count(); ++i)
    if (location_face(result->at(i)) == face) return 1;
  return 0;
}

int test_sharp_change(const toolpath_seg* result, int face, double& face_width, double& other_width,
                      int& neighbour_face, const tool* previous, const tool* rest) {
  const int n = result != nullptr ? result->count() : 0;
  if (n < 3) return 0;
  // Starts at 1 because the location before the contact is needed. A face touched only at location
  // 0 gives no change.
  int i = 1;
  while (i < n && location_face(result->at(i)) != face) ++i;
  if (i == n) return 0;
  const kez_cutter_tip* s = result->at(i - 1);
  const kez_cutter_tip* q = result->at(i);
  // When the face is reached at the last location there is no turn to measure, and the drop alone
  // decides.
  const kez_cutter_tip* v = i + 1 < n ? result->at(i + 1) : nullptr;
  const fm_position start = result->at(0)->position;
  face_width = distance_xy(contact_of(q), start);
  other_width = distance_xy(contact_of(s), start);
  neighbour_face = location_face(s);
  const double turn = v != nullptr ? signed_turn(s->position, q->position, v->position) : 0.0;
  // The widths and the neighbour are already written here, so they count only when 1 is returned.
  // A contact falling from z 12 to 9 passes by its drop of 3, whatever the turn.
  if (!(turn < sharp_turn || contact_of(s).z - contact_of(q).z > sharp_drop)) return 0;
  const double R = previous->diameter / 2, r = rest->diameter / 2;
  // A width of 8 with corrections of 1.2 and 0.4 becomes 6.4.
  other_width -= width_correction(s, R, r) + width_correction(q, R, r);
  return 1;
}
