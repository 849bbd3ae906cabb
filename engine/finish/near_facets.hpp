#pragma once
// What a cutter keeps of the cells around its footprint from one position to the next. The drop
// walks the cells of its cell range, and in each cell the facets highest first, passing over the
// vertical ones and the ones whose box misses the footprint box, until one lies below the highest
// contact. Positions along a stroke lie a step apart, so most of what one walk reads the next
// reads again. This keeps, for a region a little larger than the footprint box, each cell's
// facets in their order without those a walk inside the region would pass over anyway, with the
// box and height the walk tests side by side: a walk whose footprint box lies in the region meets
// the same facets in the same order, and so finds the same contact, reading far less.
//
// Only a grid without face marks is walked so: there the vertical facets of a marked face count
// at any distance (as walls to stop at).
#include <cstdint>
#include <vector>

#include "engine/core/faceted_model.hpp"

class tool;

// A facet as the walk tests it: its float box, its pool slot (for the cutter's marks) and itself.
struct near_facet {
  float max_z, min_x, max_x, min_y, max_y;
  std::int32_t slot;
  PFACET* facet;
};

class near_facets {
 public:
  // The region is its cutter's: a copy keeps none (it gathers its own), and assigning keeps one's
  // own. Either way a drop meets the same facets in the same order.
  near_facets() = default;
  near_facets(const near_facets&) {}
  near_facets& operator=(const near_facets&) { return *this; }
  // Whether a walk over the cutter's current cell range and footprint box can read this copy: the
  // footprint box lies in the region, so its cells are among the region's.
  bool covers(const tool& cutter, const fm_grid& grid) const;
  // Copies the facets for a region around the cutter's footprint box, `margin` wider on each
  // side; when a region was kept before, on an axis along which the footprint left it the new
  // one reaches 2 x margin in all, most of it ahead, and on the other axis a quarter margin on
  // each side. False (nothing kept) for a region of far more cells than the grid has.
  bool gather(const tool& cutter, const fm_grid& grid, double margin);
  // For a drop the kept region does not cover: whether to gather a new one. Scattered drops
  // gain nothing from a copy, so a region that served six drops or fewer lets the next drops
  // walk the cells (1, 2, 4 ... up to 64 of them while that goes on) before one gathers again.
  bool worth_gathering();
  // Counts a drop the kept region served.
  void served() { ++served_; }
  // The facets of the cell the walk meets at (column, row) of the cutter's cell range, unclamped.
  const near_facet* begin_of(int column, int row) const { return entries_.data() + starts_[index(column, row)]; }
  const near_facet* end_of(int column, int row) const { return entries_.data() + starts_[index(column, row) + 1]; }

 private:
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row - first_row_) * static_cast<std::size_t>(last_column_ - first_column_ + 1) +
           static_cast<std::size_t>(column - first_column_);
  }

  std::uint64_t grid_serial_ = 0;  // 0: nothing kept
  double cell_size_ = 0, origin_x_ = 0, origin_y_ = 0;  // the cutter's copies of the grid's
  double min_x_ = 0, min_y_ = 0, max_x_ = 0, max_y_ = 0;
  int first_column_ = 0, first_row_ = 0, last_column_ = -1, last_row_ = -1;
  std::vector<near_facet> entries_;
  std::vector<std::size_t> starts_;  // per cell of the region's range, row by row, and the end
  int served_ = 0;       // drops the region served, the one that gathered it included
  int backoff_ = 0;      // drops walked without a region after the last one that served one drop
  int skip_ = 0;         // of those, still to come
  bool retry_ = false;   // the next drop not covered gathers
};
