#include "engine/finish/near_facets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/tolerances.hpp"
#include "engine/finish/tool.hpp"

namespace {

int clamp_index(int i, int n) { return i < 0 ? 0 : (i > n - 1 ? n - 1 : i); }

// Of the margin, the share a region keeps behind a footprint that moves, and on the sides of an
// axis the footprint did not leave the region along.
constexpr double behind_share = 0.25;

struct margins {
  double low, high;
};

// The margins on one axis for a footprint [lo, hi] against the region [from, to] kept before:
// along a way it left the region the new region reaches 2 x margin - the behind share ahead.
margins margins_along(double lo, double hi, double from, double to, double margin) {
  const double behind = margin * behind_share, ahead = 2.0 * margin - behind;
  const bool up = hi > to, down = lo < from;
  if (up && !down) return {behind, ahead};
  if (down && !up) return {ahead, behind};
  return up ? margins{margin, margin} : margins{behind, behind};
}

// A region that served no more drops than this did not pay for its copy.
constexpr int least_served = 6;

// The most drops walked without a region before one gathers again.
constexpr int max_backoff = 64;

}  // namespace

bool near_facets::covers(const tool& cutter, const fm_grid& grid) const {
  return grid_serial_ == grid.serial && cell_size_ == cutter.cell_size && origin_x_ == cutter.grid_origin_x &&
         origin_y_ == cutter.grid_origin_y && cutter.footprint_min_x >= min_x_ && cutter.footprint_max_x <= max_x_ &&
         cutter.footprint_min_y >= min_y_ && cutter.footprint_max_y <= max_y_;
}

bool near_facets::worth_gathering() {
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  if (retry_ || grid_serial_ == 0 || served_ > least_served) {
    if (!retry_) backoff_ = 0;
    retry_ = false;
    return true;
  }
  backoff_ = backoff_ == 0 ? 1 : std::min(2 * backoff_, max_backoff);
  skip_ = backoff_ - 1;
  retry_ = true;
  return false;
}

bool near_facets::gather(const tool& cutter, const fm_grid& grid, double margin) {
  // A footprint that left the kept region on one side is moving that way: the new region
  // reaches further ahead than behind, so that it serves more positions of the stroke.
  const bool followed = grid_serial_ == grid.serial && cell_size_ == cutter.cell_size &&
                        origin_x_ == cutter.grid_origin_x && origin_y_ == cutter.grid_origin_y;
  const margins x = followed ? margins_along(cutter.footprint_min_x, cutter.footprint_max_x, min_x_, max_x_, margin)
                             : margins{margin, margin};
  const margins y = followed ? margins_along(cutter.footprint_min_y, cutter.footprint_max_y, min_y_, max_y_, margin)
                             : margins{margin, margin};
  grid_serial_ = 0;
  min_x_ = cutter.footprint_min_x - x.low, max_x_ = cutter.footprint_max_x + x.high;
  min_y_ = cutter.footprint_min_y - y.low, max_y_ = cutter.footprint_max_y + y.high;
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
  served_ = 0;
  grid_serial_ = grid.serial;
  cell_size_ = cutter.cell_size;
  origin_x_ = cutter.grid_origin_x, origin_y_ = cutter.grid_origin_y;
  return true;
}
