#include "engine/finish/tool.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/system_memory.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/driver.hpp"


template <class T>
void tool_list<T>::grow(int growth) {
  T** grown = static_cast<T**>(kez_system_alloc(sizeof(T*) * static_cast<std::size_t>(capacity + growth)));
  if (count > 0) std::memcpy(grown, items, sizeof(T*) * static_cast<std::size_t>(count));
  kez_system_free(items);
  items = grown;
  capacity += growth;
}

template <class T>
void tool_list<T>::release() {
  kez_system_free(items);
  items = nullptr;
  count = capacity = 0;
}

template struct tool_list<PFACET>;
template struct tool_list<PVERTEX>;
template struct tool_list<PEDGE>;
template struct tool_list<kez_contact_pt>;

namespace {
constexpr int list_growth = 1000;
constexpr int touched_growth = 3000;
}  // namespace


tool::tool(double diameter_value, double shank_length_value, double third_length,
           double stock_thickness_value, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t, double clearance_height_value, double feed_distance_value,
           double scallop_value, double scale_value)
    : footprint_radius((third_length + stock_thickness_value) * scale_value),
      squared_footprint_radius(footprint_radius * footprint_radius),
      shank_length(shank_length_value * scale_value),
      diameter(diameter_value * scale_value),
      clearance_height(clearance_height_value),
      feed_distance(feed_distance_value),
      stock_thickness(stock_thickness_value),
      scallop(scallop_value),
      scale(scale_value) {}

tool* tool::worker_copy() const { return nullptr; }

// The lists, marks and kept region keep their own on assignment (see tool_list, candidate_marks
// and near_facets); everything else is the carried state.
void tool::take_carried_state(const tool& other) { tool::operator=(other); }

tool::~tool() {
  list_a.release();
  list_b.release();
  touched.release();
  marked_vertices.release();
  marked_edges.release();
  contact_points.release();
}

// The base operations: the neutral answers the cutter classes replace.
int tool::edge_contact(PEDGE*, PFACET*) { return 0; }
int tool::facet_edges_contact(PFACET*) { return 0; }
int tool::drop_on_facets() { return 0; }
int tool::drop_on_edges() { return 0; }
int tool::sphere_hit(const fm_position&, double, double, std::int32_t, std::int32_t, double,
                     double&) {
  return 1;
}
double tool::tip_offset() { return 0.0; }
int tool::cut_at(driver*, fm_grid*, toolpath_seg*, toolpath_seg*, int, int&, int&) { return 1; }
int tool::cut_at_link(driver*, fm_grid*, toolpath_seg*, toolpath_seg*, int, int&, int&) {
  return 1;
}
int tool::wire_contact(w_drive*, fm_grid*, int, toolpath_seg*) { return 1; }
int tool::drop_disc_on_facets(int, PFACET**) { return 1; }
int tool::undercut_check() { return 1; }
int tool::check_clear(fm_grid*) { return 1; }
int tool::spare() { return 1; }
double tool::step_for_slope(double) { return 0.0; }

// A bound's cell: the truncated quotient, 0 below the grid, and the lower cell for a bound on a
// cell border.
int tool::cell_index(double bound, double origin) const {
  double q = (bound - origin) / cell_size;
  if (!(q >= -2.0e9)) q = -2.0e9;  // also NaN
  if (q > 2.0e9) q = 2.0e9;
  int k = static_cast<int>(q);
  if (k < 1) k = 0;
  if (std::fabs(q - k) < kez_cell_border_tolerance && k > 0) k -= 1;
  return k;
}

void tool::set_cell_range(double min_x, double min_y, double max_x, double max_y) {
  footprint_min_x = min_x;
  footprint_min_y = min_y;
  footprint_max_x = max_x;
  footprint_max_y = max_y;
  first_column = cell_index(min_x, grid_origin_x);
  first_row = cell_index(min_y, grid_origin_y);
  last_column = cell_index(max_x, grid_origin_x);
  last_row = cell_index(max_y, grid_origin_y);
}

void tool::cell_range() {
  const double reach = 1.01 * radius;
  set_cell_range(x - reach, y - reach, x + reach, y + reach);
}

void tool::cell_range_pushed() { set_push_cell_range(x, y); }

void tool::cell_range_wire(const driver* pattern) {
  set_push_cell_range(pattern->current.x, pattern->current.y);
}

void tool::set_push_cell_range(double from_x, double from_y) {
  const double half = diameter / 2.0 + stock_thickness;
  const double shift = 25.0 / 48.0 * (diameter + 2.0 * stock_thickness);
  const double px = push.x, py = push.y;
  // The square of half-side `half` about the point `shift` ahead, where the material a level
  // push meets mostly stands (the wire lies that far off the section).
  const double cx = from_x + shift * px, cy = from_y + shift * py;
  // A push turned away from the nearest material (a roll about a corner) meets it with the side
  // of its leading half after a short push, which can lie outside that square: the box also
  // holds the leading half-disc over the pushes up to the shift. Its widest reach across an axis
  // is the radius where the push has a component along that axis, else the radius times the
  // push's component across it.
  const double reach_x_ahead = px >= 0.0 ? half : half * std::fabs(py);
  const double reach_x_behind = px <= 0.0 ? half : half * std::fabs(py);
  const double reach_y_ahead = py >= 0.0 ? half : half * std::fabs(px);
  const double reach_y_behind = py <= 0.0 ? half : half * std::fabs(px);
  set_cell_range(std::min(cx - half, from_x + std::min(shift * px, 0.0) - reach_x_behind),
                 std::min(cy - half, from_y + std::min(shift * py, 0.0) - reach_y_behind),
                 std::max(cx + half, from_x + std::max(shift * px, 0.0) + reach_x_ahead),
                 std::max(cy + half, from_y + std::max(shift * py, 0.0) + reach_y_ahead));
}

void tool::widen_cell_range(double x, double y, double half) {
  set_cell_range(std::min(footprint_min_x, x - half), std::min(footprint_min_y, y - half),
                 std::max(footprint_max_x, x + half), std::max(footprint_max_y, y + half));
}

template <class each_cell>
int tool::walk_cells(fm_grid* grid, each_cell&& run) {
  int result = 0;
  auto clamp = [](int i, int n) { return i < 0 ? 0 : (i > n - 1 ? n - 1 : i); };
  if (grid == nullptr || grid->nx < 1 || grid->ny < 1) return 0;
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = first_column; column <= last_column; ++column) {
      fm_cell& cell = grid->cell(clamp(column, grid->nx), clamp(row, grid->ny));
      if (run(cell) != 0) result = 1;
    }
  }
  return result;
}

namespace {

// How much wider than the footprint box the kept region is, by the cutter's radius: steps along
// a stroke are a fraction of the radius, so one region serves some positions in a row.
constexpr double near_margin_of_radius = 0.75;

}  // namespace

int tool::drop_on_cells(fm_grid* grid) {
  if (grid == nullptr || grid->nx < 1 || grid->ny < 1) return 0;
  const bool kept = grid->face_marks == 0 &&
                    (near.covers(*this, *grid) ||
                     (near.worth_gathering() && near.gather(*this, *grid, near_margin_of_radius * radius)));
  if (!kept) return walk_cells(grid, [&](fm_cell& cell) { return drop_on_cell(grid, &cell); });
  near.served();
  int result = 0;
  for (int row = first_row; row <= last_row; ++row)
    for (int column = first_column; column <= last_column; ++column)
      if (drop_on_near_cell(near.begin_of(column, row), near.end_of(column, row)) != 0) result = 1;
  return result;
}

int tool::drop_edges_on_cells(fm_grid* grid) {
  return walk_cells(grid, [&](fm_cell& cell) { return drop_on_cell_edges(&cell); });
}

void tool::forget_contact() {
  contact_facet = previous_contact_facet = nullptr;
  height_change = 0.0;
  step_angle = 0.0;
}

void tool::reset_contact() {
  contact_height = -99999.0;
  candidate_height = -99999.0;
  best_depth = 99999.0;
  candidate_depth = 99999.0;
}

int tool::drop_here(fm_grid* grid) {
  reset_contact();
  cell_range();
  const int result = drop_on_cells(grid);
  clear_candidates();
  return result;
}

void tool::add_touched(int n, PFACET* const* facets) {
  for (int k = 0; k < n; ++k) touched.append(facets[k], std::max(n, touched_growth));
}

void tool::add_marked_vertex(PVERTEX* vertex) { marked_vertices.append(vertex, list_growth); }
void tool::add_marked_edge(PEDGE* edge) { marked_edges.append(edge, list_growth); }

void tool::retire_candidates() {
  add_touched(list_a.count, list_a.items);
  add_touched(list_b.count, list_b.items);
  list_a.count = 0;
  list_b.count = 0;
}

void tool::clear_facet_marks(PFACET* facet) {
  for (PEDGE* edge : facet->edge)
    if (edge != nullptr) marks.set_edge(edge, false);
}

void tool::clear_vertex_marks() {
  for (int k = 0; k < marked_vertices.count; ++k) marks.set_vertex(marked_vertices.items[k], false);
  marked_vertices.count = 0;
}

// With the marks the cutter's own there is only the tested mark to clear.
void tool::reset_vertex_marks() { clear_vertex_marks(); }

void tool::clear_edge_marks() {
  for (int k = 0; k < marked_edges.count; ++k) marks.set_edge(marked_edges.items[k], false);
  marked_edges.count = 0;
}

void tool::clear_candidates() {
  // Lists A and B are empty after every contact pass; a cutter whose pass left facets there
  // still gets their marks undone.
  retire_candidates();
  for (int k = 0; k < touched.count; ++k) set_facet_class(touched.items[k], 0);
  touched.count = 0;
  clear_vertex_marks();
  clear_edge_marks();
}

int tool::line_cylinder_hit(const fm_position& point, const kez_vector& direction,
                            double squared_r, double& s, double& t) const {
  const kez_vector& u = direction;
  const kez_vector w(point, fm_position(x, y, z));  // A - P
  const double up = u.x * push.x + u.y * push.y;     // over x and y only
  const double uw = u.x * w.x + u.y * w.y + u.z * w.z;
  const double pw = push.x * w.x + push.y * w.y + push.z * w.z;
  const double a = up * up - 1.0;
  const double b = 2.0 * up * uw - 2.0 * pw;
  const double c = uw * uw - (w.x * w.x + w.y * w.y + w.z * w.z) + squared_r;
  if (std::fabs(a) < 1e-12) return 0;  // the line runs along the push: no single distance
  const double disc = b * b - 4.0 * a * c;
  if (disc < -1e-12) return 0;
  if (std::fabs(disc) <= 1e-12) {
    s = -b / (2.0 * a);
  } else {
    const double root = std::sqrt(disc);
    s = std::min((-b - root) / (2.0 * a), (-b + root) / (2.0 * a));
  }
  // The horizontal plane through the cutter's z, its normal turned against u.
  const double normal_z = u.z > 0.0 ? -1.0 : 1.0;
  const double along = u.z * normal_z;
  if (std::fabs(along) <= kez_zero_product) return 0;
  t = ((z - point.z) * normal_z) / along;
  return 1;
}

int tool::wire_push_apply() {
  const double d = best_depth;
  const double old_x = x, old_y = y, old_z = z;
  const fm_position old_contact = contact_point;
  x += d * push.x;
  y += d * push.y;
  z += d * push.z;
  if (kez_param_get_flag(kez_params().undercut) == 0) return 1;
  if (undercut_check() == 1 && d <= 2.0 * diameter) {
    z = old_z;
    contact_height = z;
    contact_point = old_contact;
    wire_flag = 0;
    return 1;
  }
  const double short_step = radius * 25.0 / 24.0 - radius;
  x = old_x + short_step * push.x;
  y = old_y + short_step * push.y;
  z = old_z;
  contact_height = z;
  wire_flag = 1;
  return 1;
}

void set_step_from_scallop(const tool& cutter, driver& pattern) {
  set_step_for_radius(cutter.step_radius, pattern);
}

void set_step_for_radius(double r, driver& pattern) {
  const double rest = std::max(r - pattern.tolerance, kez_zero_length);
  const double step = 2.0 * std::sqrt(std::max(r * r - rest * rest, 0.0));
  pattern.set_step(step);
  if (pattern.walker != nullptr) pattern.walker->set_step(step);
}

int tool::footprint_drop_clear(fm_grid* grid) {
  contact_height = candidate_height = -99999.0;
  best_depth = candidate_depth = 99999.0;
  clear_candidates();
  cell_range();
  drop_on_cells(grid);
  clear_candidates();
  return contact_height - z < 0.01 ? 1 : 0;
}
