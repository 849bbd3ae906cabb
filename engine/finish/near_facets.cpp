#include "engine/finish/near_facets.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"
#include "engine/finish/tool.hpp"

namespace {

int clamp_index(int i, int n) { return i < 0 ? 0 : (i > n - 1 ? n - 1 : i); }

// Of the margin, the share a region keeps behind a footprint that moves; the rest goes ahead.
constexpr double behind_share = 0.25;

}  // namespace

bool near_facets::covers(const tool& cutter, const fm_grid& grid) const {
  return grid_serial_ == grid.serial && cell_size_ == cutter.cell_size && origin_x_ == cutter.grid_origin_x &&
         origin_y_ == cutter.grid_origin_y && cutter.footprint_min_x >= min_x_ && cutter.footprint_max_x <= max_x_ &&
         cutter.footprint_min_y >= min_y_ && cutter.footprint_max_y <= max_y_;
}

bool near_facets::gather(const tool& cutter, const fm_grid& grid, double margin) {
  // A footprint that left the kept region on one side is moving that way: the new region
  // reaches further ahead than behind, so that it serves more positions of the stroke.
  const bool followed = grid_serial_ == grid.serial && cell_size_ == cutter.cell_size &&
                        origin_x_ == cutter.grid_origin_x && origin_y_ == cutter.grid_origin_y;
  const double behind = followed ? margin * behind_share : margin, ahead = 2.0 * margin - behind;
  const bool to_x = followed && cutter.footprint_max_x > max_x_, back_x = followed && cutter.footprint_min_x < min_x_;
  const bool to_y = followed && cutter.footprint_max_y > max_y_, back_y = followed && cutter.footprint_min_y < min_y_;
  grid_serial_ = 0;
  min_x_ = cutter.footprint_min_x - (to_x && !back_x ? behind : back_x && !to_x ? ahead : margin);
  max_x_ = cutter.footprint_max_x + (to_x && !back_x ? ahead : back_x && !to_x ? behind : margin);
  min_y_ = cutter.footprint_min_y - (to_y && !back_y ? behind : back_y && !to_y ? ahead : margin);
  max_y_ = cutter.footprint_max_y + (to_y && !back_y ? ahead : back_y && !to_y ? behind : margin);
  first_column_ = cutter.cell_index(min_x_, cutter.grid_origin_x);
  last_column_ = cutter.cell_index(max_x_, cutter.grid_origin_x);
  first_row_ = cutter.cell_index(min_y_, cutter.grid_origin_y);
  last_row_ = cutter.cell_index(max_y_, cutter.grid_origin_y);
  // A region far beyond the grid is walked cell by cell as the drop itself walks it.
  const double cells = (static_cast<double>(last_column_) - first_column_ + 1) * (static_cast<double>(last_row_) - first_row_ + 1);
  if (!(cells <= 4.0 * grid.nx * grid.ny + 16.0)) return false;
  entries_.clear();
  starts_.clear();
  for (int row = first_row_; row <= last_row_; ++row) {
    for (int column = first_column_; column <= last_column_; ++column) {
      starts_.push_back(entries_.size());
      const fm_cell& cell = grid.cell(clamp_index(column, grid.nx), clamp_index(row, grid.ny));
      for (int i = 0; i < cell.facet_count(); ++i) {
        PFACET* f = cell.facet_at(i);
        if (std::fabs(f->normal.z) <= kez_zero_product) continue;  // never lifts the cutter
        if (!(f->max_x() >= min_x_ && f->min_x() <= max_x_ && f->max_y() >= min_y_ && f->min_y() <= max_y_)) continue;
        entries_.push_back({f->max_z(), f->min_x(), f->max_x(), f->min_y(), f->max_y(), kez_pool_slot(f), f});
      }
    }
  }
  starts_.push_back(entries_.size());
  grid_serial_ = grid.serial;
  cell_size_ = cutter.cell_size;
  origin_x_ = cutter.grid_origin_x, origin_y_ = cutter.grid_origin_y;
  return true;
}
