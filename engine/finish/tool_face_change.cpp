// Location of the boundary between two faces along a stroke.
#include <algorithm>
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/tool.hpp"

namespace {

int face_of(const PFACET* facet) { return facet != nullptr ? facet->face : -1; }

// Halving loops end when their distance drops below the smallest step; a non-finite distance
// would never get there.
constexpr int most_halvings = 1100;
constexpr int most_bisection_trials = 100000;

}  // namespace

int tool::contact_changed(const toolpath_seg* segment, const PFACET* previous,
                          const PFACET* current, int& previous_face, int& face) const {
  // No change is judged before the segment has a point: the walk back would start nowhere.
  if (segment == nullptr || segment->count() == 0) return 0;
  if (in_segment == 0) return 0;
  if (previous == nullptr && current == nullptr) return 0;
  previous_face = face_of(previous);
  face = face_of(current);
  if (previous != nullptr && current != nullptr) return previous_face != face ? 1 : 0;
  return 1;
}

int tool::walk_back_to_face(fm_grid* grid, int previous_face, const toolpath_seg* segment,
                            double& distance, kez_vector& direction) {
  fm_position start;
  const int n = segment != nullptr ? segment->count() : 0;
  if (n > 0) start = segment->at(n - 1)->position;
  const kez_unit_vector towards(kez_vector(x - start.x, y - start.y, 0.0));
  direction.set(towards.x, towards.y, towards.z);
  bool first_try = true;
  for (int tries = 0; tries < most_halvings; ++tries) {
    if (!first_try) reset_contact();
    first_try = false;
    distance /= 2.0;
    x = start.x + distance * direction.x;
    y = start.y + distance * direction.y;
    cell_range();
    const int found = drop_on_cells(grid);
    clear_candidates();
    if (found != 0) {
      if (face_of(contact_facet) == previous_face) return 1;
      if (!(distance >= kez_zero_length)) break;
    } else {
      if (std::fabs(start.z - stock_thickness - clearance_height) < kez_coordinate_tolerance) {
        contact_facet = nullptr;
        return 1;
      }
      if (!(distance >= kez_zero_length)) return 1;
    }
  }
  x = start.x;
  y = start.y;
  if (drop_here(grid) == 0) contact_facet = nullptr;
  return 1;
}

void tool::bisect_face_change(fm_grid* grid, int previous_face, const fm_position& start,
                              double& step, const kez_vector& direction, double tolerance,
                              fm_position& boundary, fm_position& boundary_contact,
                              int& class_code) {
  // A minimum forward step of 0 would never end the halving.
  const double tol = std::max(tolerance, kez_zero_length);
  fm_position at(start.x, start.y, 0.0);  // the last position on the previous face
  fm_position end = at;
  double remembered_height = contact_height;
  fm_position remembered_contact = contact_point;
  step /= 2.0;
  fm_position trial(at.x + step * direction.x, at.y + step * direction.y, 0.0);
  for (int trials = 0; trials < most_bisection_trials; ++trials) {
    x = trial.x;
    y = trial.y;
    const int found = drop_here(grid);
    const int face = found != 0 ? face_of(contact_facet) : -1;
    if (found != 0 && face == previous_face) {
      at = trial;
      end = at;
      remembered_height = contact_height;
      remembered_contact = contact_point;
      trial.set(at.x + step * direction.x, at.y + step * direction.y, 0.0);
    } else if (found != 0 || previous_face != -1) {
      end = at;
      if (!(step >= tol)) break;
      step /= 2.0;
      trial.set(at.x + step * direction.x, at.y + step * direction.y, 0.0);
    } else {
      // Still in the air before a contact begins: the air is the side being left.
      remembered_height = contact_height;
      remembered_contact = contact_point;
      at = trial;
      end = at;
      if (!(step >= tol)) break;
      step /= 2.0;
      trial.set(at.x + step * direction.x, at.y + step * direction.y, 0.0);
    }
  }
  boundary.set(end.x, end.y, remembered_height);
  boundary_contact = remembered_contact;
  if (remembered_height < -9998.0) {
    boundary.z = tip_offset() + clearance_height;
    class_code = 0;
  }
}
