#pragma once
// The cutter base. Given the XY position of its axis a cutter finds, against the faceted model,
// the height at which its shape first touches the model when lowered (the vertical drop) or the
// distance at which it first touches when pushed along a direction (the push contact). The base
// holds the cutter's state, its footprint on the grid, the gathering of candidate facets with the
// marks that keep a facet, edge or vertex from being tested twice at one position, and the
// routines the cutters' stepping shares. The cutter classes supply the contact geometry.
//
// Per position every drop runs the same cycle: reset (highest contact height and candidate height
// -99999.0, depths 99999.0, nearest marked wall 99999.0), cell_range, drop_on_cells, read the
// result, clear_candidates. The marks are the cutter's own (candidate_marks): the model is only
// read, so cutters on several threads drop on one model at once. Every drop ends with
// clear_candidates.
//
// Lengths are engine millimetres times the cutter's scale; heights grow upwards.
#include <cstdint>

#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"
#include "engine/finish/candidate_marks.hpp"
#include "engine/finish/near_facets.hpp"
#include "engine/finish/passed_material.hpp"

class driver;
class w_drive;
class PFACET;
struct PEDGE;
struct PVERTEX;
struct fm_grid;
struct fm_cell;
struct toolpath_seg;

// A model point met by a push contact, at its distance along the push.
struct kez_contact_pt {
  double distance;
  fm_position point;
  kez_contact_pt(double d, const fm_position& p) : distance(d), point(p) {}
  KEZ_POOLED(kez_contact_pt)
};

// A growable array of record pointers; its memory is kept from position to position. It is the
// scratch of the cutter that holds it: a copy starts empty, and assigning keeps the list's own.
template <class T>
struct tool_list {
  int count = 0;
  int capacity = 0;
  T** items = nullptr;
  tool_list() = default;
  tool_list(const tool_list&) {}
  tool_list& operator=(const tool_list&) { return *this; }
  void append(T* item, int growth) {
    if (count == capacity) grow(growth);
    items[count++] = item;
  }
  void grow(int growth);
  void release();
};

// Cutter type codes.
enum tool_type : std::int32_t { tool_ball = 0, tool_flat = 1, tool_taper = 2, tool_bull = 3 };

// When set, a position without contact keeps the height of the segment's last point; cleared
// only for the duration of a hooked drive. Both are per thread: strokes are cut on several.
inline thread_local int keep_previous_height = 1;
// Points appended since the last debug draw.
inline thread_local int kez_pending_draw_count = 0;

// The facet classes of the gathering.
inline constexpr std::uint32_t tool_class_list_a = 1;
inline constexpr std::uint32_t tool_class_list_b = 2;
inline constexpr std::uint32_t tool_class_out_of_band = 4;

class tool {
 public:
  double radius = 0.0;          // of the contact shape, set by the cutter class
  double squared_radius = 0.0;
  double x = 0.0, y = 0.0, z = 99999.0;  // axis x, y; z of the reference point
  double contact_height = -99999.0;  // highest contact at this position; -99999.0 none
  kez_vector push{0.0, 0.0, -1.0};   // unit; (0, 0, -1) is the vertical drop
  PFACET* contact_facet = nullptr;
  PFACET* previous_contact_facet = nullptr;  // of the last emitted position
  double grid_origin_x = 0.0, grid_origin_y = 0.0;
  double best_depth = 99999.0;       // best push distance so far; 99999.0 none
  double candidate_depth = 99999.0;  // of the last single contact test
  double cell_size = 0.0;
  double candidate_height = -99999.0;
  double step_angle = 0.0;           // atan(height change / forward step) of the last step
  double height_change = 0.0;
  double footprint_radius = 0.0;
  double squared_footprint_radius = 0.0;
  double shank_length = 0.0;         // x scale
  double diameter = 0.0;             // x scale
  double step_radius = 0.0;          // for the step over from the scallop height
  double clearance_height = 0.0;
  double feed_distance = 0.0;
  double stock_thickness = 0.0;      // not scaled
  double check_clearance = 0.0;      // trim distance, set after construction
  double scallop = 0.0;
  double nearest_wall = 99999.0;     // to a vertical facet of a marked face; 99999.0 none
  double min_z = 0.0;                // floor height, set after construction
  std::int32_t first_column = 0, first_row = 0, last_column = 0, last_row = 0;
  double scale = 1.0;
  double footprint_min_x = 0.0, footprint_min_y = 0.0, footprint_max_x = 0.0, footprint_max_y = 0.0;
  std::int32_t link_flag = 0;        // 1 while the link builder drives the cutter
  std::int32_t wire_flag = 0;        // 1 when a push was replaced by a short step
  passed_material* passed_by = nullptr;  // the push's facets to pass by; none when null; not owned
  std::int32_t in_segment = 1;       // written by the driver's advance
  tool_list<PFACET> list_a;          // facets around a vertex inside the footprint
  tool_list<PFACET> list_b;          // facets overlapping the footprint
  tool_list<PFACET> touched;         // every facet marked at this position
  tool_list<PVERTEX> marked_vertices;
  tool_list<PEDGE> marked_edges;
  tool_list<kez_contact_pt> contact_points;
  fm_position contact_point;
  fm_position candidate_contact_point;
  std::int32_t accept_flag = 0;
  std::int32_t record_flag = 1;      // 0 while a stroke is only probed
  std::int32_t type_code = tool_ball;
  // While a drop pass tests a facet, the height an edge's contact must reach to count: the edge
  // tests pass over an edge the cutter cannot rest on that high (edge_rest_below; after marking
  // it, as a test does). -1e300 outside the drop passes.
  double edge_floor = -1e300;
  // The rounded shapes' bottom, for the walk over the cells: resting on a point at XY distance
  // rho from the axis, the reference point stands sqrt(rc^2 - max(rho - rf, 0)^2) above it (rf
  // the flat radius, rc the corner's; a ball has rf 0). The walk passes over a facet whose box
  // cannot lift the reference point to the highest contact. rc 0: no such bound.
  double rest_flat_radius = 0.0;
  double rest_corner_radius = 0.0;
  candidate_marks marks;             // every mark set is also in one of the lists above
  near_facets near;                  // what the walks over the cells keep from position to position

  // The five words are read by no cutter (the factories pass 0, 0, 0, 0, 1). The footprint radius
  // is (third length + stock thickness) x scale; the cutter class sets the radii.
  tool(double diameter_value, double shank_length_value, double third_length,
       double stock_thickness_value, std::int32_t unused_a, std::int32_t unused_b,
       std::int32_t unused_c, std::int32_t unused_d, std::int32_t unused_e,
       double clearance_height_value, double feed_distance_value, double scallop_value,
       double scale_value);
  virtual ~tool();

  // A cutter of the same class and sizes for another thread: the state it carries from one
  // position to the next copied, with empty lists, marks and kept region of its own. Null for a
  // cutter class that cannot be copied (its strokes are then all cut on the calling thread).
  virtual tool* worker_copy() const;
  // The state this cutter carries to the next position, taken from a copy that cut a stroke in its
  // place: what the drops leave behind (position, heights, contact, step angle, flags), not the
  // lists, marks or kept region, which hold nothing between positions.
  void take_carried_state(const tool& other);

  // The operation table, in its order.
  virtual int edge_contact(PEDGE* edge, PFACET* facet);
  virtual int facet_edges_contact(PFACET* facet);
  virtual int drop_on_facets();
  virtual int drop_on_edges();
  // (the deleting destructor is the fifth)
  virtual void cell_range();
  // A level push's cells, from the cutter's position or from the pattern's: the square of the
  // cutter's half width about the point 25/48 of its width ahead, and the leading half of the
  // cutter on its way there.
  virtual void cell_range_pushed();
  virtual void cell_range_wire(const driver* pattern);
  // Widens the footprint and the cell range to cover the square of half-side `half` about (x, y)
  // as well.
  void widen_cell_range(double x, double y, double half);
  virtual int sphere_hit(const fm_position& point, double a, double b, std::int32_t unused_a,
                         std::int32_t unused_b, double c, double& out);
  virtual double tip_offset();
  virtual int cut_at(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
                     int no_stop, int& go_on, int& wall_stop);
  virtual int cut_at_link(driver* pattern, fm_grid* grid, toolpath_seg* previous,
                          toolpath_seg* segment, int no_stop, int& go_on, int& wall_stop);
  virtual int drop_on_cell(fm_grid* grid, fm_cell* cell);
  virtual int wire_contact(w_drive* wire, fm_grid* grid, int flag, toolpath_seg* segment);
  virtual int drop_on_cell_edges(fm_cell* cell);
  virtual int drop_disc_on_facets(int count, PFACET** facets);
  virtual int undercut_check();
  virtual int check_clear(fm_grid* grid);
  virtual int spare();
  virtual double step_for_slope(double angle);

  // Cells: drop_on_cell (drop_on_cell_edges) on every cell of the cell range, rows outer, indices
  // clamped to the grid; 1 when any answered non-zero. On a grid without face marks the drop
  // reads the cells through `near`, to the same effect.
  int drop_on_cells(fm_grid* grid);
  int drop_edges_on_cells(fm_grid* grid);

  // Candidates and marks.
  std::uint32_t facet_class(const PFACET* facet) const { return marks.facet(facet); }
  void set_facet_class(const PFACET* facet, std::uint32_t facet_class_value) {
    marks.set_facet(facet, static_cast<std::uint8_t>(facet_class_value & 0xFu));
  }
  bool vertex_marked(const PVERTEX* vertex) const { return marks.vertex(vertex); }
  // Marks and lists the vertex; false when it was marked already.
  bool take_vertex(PVERTEX* vertex) {
    if (marks.vertex(vertex)) return false;
    marks.set_vertex(vertex, true);
    marked_vertices.append(vertex, 1000);
    return true;
  }
  // Marks and lists the edge; false when it was marked already.
  bool take_edge(PEDGE* edge) {
    if (marks.edge(edge)) return false;
    marks.set_edge(edge, true);
    marked_edges.append(edge, 1000);
    return true;
  }
  // The undercut checks' clearing of a facet before and after their disc pass: this cutter's marks
  // of the facet's edges. The model's facets are not written: other cutters read them meanwhile.
  void clear_facet_marks(PFACET* facet);
  void clear_candidates();
  void add_touched(int n, PFACET* const* facets);
  void clear_vertex_marks();
  void reset_vertex_marks();
  void clear_edge_marks();
  void add_marked_vertex(PVERTEX* vertex);
  void add_marked_edge(PEDGE* edge);
  // Moves lists A and B into the touched list and empties them.
  void retire_candidates();
  // The facet's vertices (one per edge, in winding order) not yet marked are marked; 1 when one of
  // them lies inside the footprint box, whose ring then went to list A.
  int gather_ring_vertex(PFACET* facet);
  // The same, a vertex qualifying only between contact height - tip offset and contact height.
  int gather_ring_vertex_band(PFACET* facet);
  // Every untouched facet on the vertex's edges goes to list A with the class.
  void add_ring_facets(PVERTEX* vertex, std::uint32_t facet_class_value);
  // Out of the push band: below z - tip offset, above z, off the footprint box, or passed by.
  int facet_out_of_band(const PFACET* facet);

  // Shared contact routines.
  int edge_near(const PEDGE* edge) const;
  int edge_foot_near(const PEDGE* edge) const;
  int edge_pair_contact(PEDGE* first_edge, PEDGE* second_edge, PFACET* facet);
  int edge_cylinder_crossing(const PEDGE* edge, const fm_position& first_end,
                             const fm_position& second_end, const kez_vector& direction,
                             double squared_r, double& depth, double& parameter);
  int line_cylinder_hit(const fm_position& point, const kez_vector& direction, double squared_r,
                        double& s, double& t) const;
  int face_stop(const fm_grid* grid, int& wall_stop) const;
  double wall_distance(const PFACET* facet) const;
  int wire_push_apply();

  // Face boundary location.
  int contact_changed(const toolpath_seg* segment, const PFACET* previous, const PFACET* current,
                      int& previous_face, int& face) const;
  int walk_back_to_face(fm_grid* grid, int previous_face, const toolpath_seg* segment,
                        double& distance, kez_vector& direction);
  void bisect_face_change(fm_grid* grid, int previous_face, const fm_position& start,
                          double& step, const kez_vector& direction, double tolerance,
                          fm_position& boundary, fm_position& boundary_contact, int& class_code);

  // A footprint bound's cell: the truncated quotient, 0 below the grid, and the lower cell for a
  // bound on a cell border.
  int cell_index(double bound, double origin) const;

  // Before a stroke, a face probe or a cusp probe: no contact facet, no height change and no step
  // angle carried in from the drops before, so that what the walk gives depends on the walk
  // alone, whichever cutter or thread makes it.
  void forget_contact();
  // One drop at the cutter's x, y from scratch (reset, cell_range, drop_on_cells,
  // clear_candidates); the drop's result.
  int drop_here(fm_grid* grid);
  void reset_contact();

  KEZ_POOLED(tool)

 protected:
  // The copies of worker_copy (the lists, marks and kept region start empty).
  tool(const tool&) = default;
  tool& operator=(const tool&) = default;

  // The check_clear of the ball, bull-nose and taper: a fresh drop over the whole footprint; 1
  // when the highest contact stays below z + 0.01.
  int footprint_drop_clear(fm_grid* grid);

 private:
  void set_cell_range(double min_x, double min_y, double max_x, double max_y);
  // The cell range of a level push from (from_x, from_y) along the cutter's push.
  void set_push_cell_range(double from_x, double from_y);
  template <class each_cell>
  int walk_cells(fm_grid* grid, each_cell&& run);
  // drop_on_cell over the kept facets of one cell.
  int drop_on_near_cell(const near_facet* from, const near_facet* to);
  // Whether no point of a facet's float box can hold the reference point up to the highest
  // contact, by the rounded bottom.
  bool rest_stays_below(float max_z, float min_x, float max_x, float min_y, float max_y) const;
};

// The driver's forward step (and its walker's) from the scallop height: 2 sqrt(Rs^2 -
// max(Rs - h, 1e-6)^2), Rs the cutter's step radius and h the driver's tolerance.
void set_step_from_scallop(const tool& cutter, driver& pattern);
// The same step for the radius r: the chord of a circle of radius r that sags by h.
void set_step_for_radius(double r, driver& pattern);
