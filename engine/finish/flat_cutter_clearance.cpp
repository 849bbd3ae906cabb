// The disc pass and the clearance tests of the flat cutter; the disc pass and clear_at_point
// serve cutters of every class.
#include <algorithm>
#include <cmath>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/flat_cutter.hpp"

namespace {

bool box_meets_footprint(const tool& t, const PFACET* f) {
  return t.footprint_min_x <= static_cast<double>(f->max_x()) &&
         static_cast<double>(f->max_y()) >= t.footprint_min_y &&
         t.footprint_max_x >= static_cast<double>(f->min_x()) &&
         static_cast<double>(f->min_y()) <= t.footprint_max_y;
}

// The cutter's radii for a clearance test, put back when the test ends. The contact depths are
// measured from the higher of kez_clearance_z and the cutter's clearance height during the test,
// and kez_clearance_z is put back too: the bull-nose and taper contacts read it later.
class clearance_test_radii {
 public:
  clearance_test_radii(tool& cutter, double r)
      : cutter_(cutter),
        radius_(cutter.radius),
        squared_(cutter.squared_radius),
        footprint_(cutter.squared_footprint_radius),
        reference_(kez_clearance_z) {
    cutter.radius = r;
    cutter.squared_radius = cutter.squared_footprint_radius = r * r;
    kez_clearance_z = std::max(reference_, cutter.clearance_height);
  }
  ~clearance_test_radii() {
    cutter_.radius = radius_;
    cutter_.squared_radius = squared_;
    cutter_.squared_footprint_radius = footprint_;
    kez_clearance_z = reference_;
  }
  clearance_test_radii(const clearance_test_radii&) = delete;
  clearance_test_radii& operator=(const clearance_test_radii&) = delete;

 private:
  tool& cutter_;
  double radius_, squared_, footprint_, reference_;
};

// The drop over the whole footprint from a reset contact; the drop's result.
int drop_for_clearance(tool& cutter, fm_grid* grid) {
  cutter.contact_height = cutter.candidate_height = -99999.0;
  cutter.best_depth = cutter.candidate_depth = 99999.0;
  cutter.clear_candidates();
  cutter.cell_range();
  const int result = cutter.drop_on_cells(grid);
  cutter.clear_candidates();
  return result;
}

}  // namespace

int flat::drop_disc_on_facets_of(tool& cutter, int count, PFACET** facets) {
  int result = 0;
  for (int i = 0; i < count; ++i) {
    PFACET* f = facets[i];
    if (std::fabs(f->normal.z) <= kez_zero_product) continue;
    if (cutter.contact_height - static_cast<double>(f->max_z()) > 0.0) continue;
    if (!box_meets_footprint(cutter, f)) continue;
    if (vertex_contacts(cutter, f) != 0) result = 1;
    if (facet_contact(cutter, f) != 0 && cutter.best_depth > cutter.candidate_depth) {
      cutter.best_depth = cutter.candidate_depth;
      cutter.contact_height = kez_clearance_z - cutter.best_depth;
      cutter.contact_point = cutter.candidate_contact_point;
      result = 1;
    }
  }
  for (int i = 0; i < count; ++i) cutter.clear_facet_marks(facets[i]);
  cutter.clear_vertex_marks();
  return result;
}

int flat::check_clear(fm_grid* grid) {
  {
    const clearance_test_radii radii(*this, radius);
    drop_for_clearance(*this, grid);
  }
  return contact_height - z < 0.01 ? 1 : 0;
}

int flat::clear_at_point(tool& cutter, fm_grid* grid, int* out, double factor) {
  int found = 0;
  {
    const clearance_test_radii radii(cutter, cutter.radius * factor);
    found = drop_for_clearance(cutter, grid);
  }
  if (out != nullptr) *out = found;
  return cutter.contact_height - cutter.z < 0.01 ? 1 : 0;
}
