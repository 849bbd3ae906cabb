#include "engine/core/faceted_model.hpp"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/model_state.hpp"
#include "engine/core/system_memory.hpp"
#include "engine/core/tolerances.hpp"

namespace {

// The truncated quotient as an int; values beyond the int range (or NaN) are held at its ends.
int truncated_index(double q) {
  if (!(q >= -2.0e9)) return -2000000000;
  if (q > 2.0e9) return 2000000000;
  return static_cast<int>(q);
}

// The float of the facet box; values beyond the float range are held at its ends.
float box_float(double v) {
  constexpr double limit = std::numeric_limits<float>::max();
  return static_cast<float>(v > limit ? limit : (v < -limit ? -limit : v));
}

int clamp_index(int i, int n) { return i < 0 ? 0 : (i > n - 1 ? n - 1 : i); }

std::atomic<std::uint64_t> grids_made{0};

kez_vector running_vector(const PFACET& facet, const PEDGE* edge) {
  const bool on_a = edge->side_a == &facet;
  const PVERTEX* from = on_a ? edge->first : edge->second;
  const PVERTEX* to = on_a ? edge->second : edge->first;
  return kez_vector(from->point(), to->point());
}

void delete_vertex_if_last(PVERTEX*& vertex) {
  if (vertex == nullptr) return;
  if (vertex->use_count <= 1) {
    delete vertex;
  } else {
    --vertex->use_count;
  }
  vertex = nullptr;
}

// A corner of a triangle being added: its point after the transform and the vertex of its cell
// that it merges with, if any.
struct corner_lookup {
  fm_position point;
  PVERTEX* found = nullptr;
};

corner_lookup look_up_corner(fm_grid* grid, const kez_transf* transform, fm_position point) {
  kez_transf::apply_point(point, transform);
  corner_lookup corner{point, grid->cell_for_point(point).find_vertex(point)};
  if (corner.found != nullptr) corner.point = corner.found->point();
  return corner;
}

// The vertex the corner merged with, or a new one at its point in its cell's lookup list and the
// model's vertex list.
PVERTEX* vertex_of_corner(fm_grid* grid, const corner_lookup& corner) {
  if (corner.found != nullptr) return corner.found;
  auto* vertex = new PVERTEX(corner.point, model_vertex_list->count);
  grid->cell_for_point(corner.point).add_vertex(vertex);
  model_vertex_list->append(vertex);
  return vertex;
}

double squared_distance(const fm_position& a, const fm_position& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// Two corners 1e-5 or closer make no triangle. Tested on the points the vertices will have, so a
// refused triangle leaves no vertex behind.
bool is_proper_triangle(const corner_lookup* c) {
  return squared_distance(c[0].point, c[1].point) > 1e-10 && squared_distance(c[1].point, c[2].point) > 1e-10 &&
         squared_distance(c[2].point, c[0].point) > 1e-10;
}

PEDGE* make_mesh_edge(fm_grid* grid, PVERTEX* a, PVERTEX* b, PFACET* facet) {
  auto* edge = new PEDGE();
  edge->index = grid->edge_total++;
  const bool a_lower = a->index < b->index;
  edge->first = a_lower ? a : b;
  edge->second = a_lower ? b : a;
  a->add_edge(edge);
  b->add_edge(edge);
  (a_lower ? edge->side_a : edge->side_b) = facet;
  return edge;
}

PEDGE* find_shared_edge(fm_grid* grid, PVERTEX* a, PVERTEX* b, PFACET* facet) {
  PEDGE* shared = nullptr;
  for (int k = 0; k < a->edge_count && shared == nullptr; ++k)
    if (a->edges[k]->first == b || a->edges[k]->second == b) shared = a->edges[k];
  if (shared == nullptr || a->index == b->index) return nullptr;
  PFACET*& side = a->index < b->index ? shared->side_a : shared->side_b;
  if (side != nullptr) return make_mesh_edge(grid, a, b, facet);
  side = facet;
  ++shared->use_count;
  return shared;
}

// The cells a facet with these corners is listed in: the rectangle spanned by the corners' cells.
// Corners outside the grid clamp to its border cells; one cell beyond each border is enough to
// keep the listing (a border cell may list the facet twice) without walking far-away indices.
struct cell_range {
  int i_from, i_to, j_from, j_to;
};

cell_range cells_of_corners(const fm_grid* grid, const fm_position* corners) {
  int columns[3], rows[3];
  for (int k = 0; k < 3; ++k) {
    columns[k] = rows[k] = 0;
    grid->cell_of_point(corners[k].x, corners[k].y, columns[k], rows[k]);
  }
  std::sort(columns, columns + 3);
  std::sort(rows, rows + 3);
  return {std::max(columns[0], -1), std::min(columns[2], grid->nx), std::max(rows[0], -1), std::min(rows[2], grid->ny)};
}

// How many of the indices from..to clamp to `index` on a row of n cells: the cells beyond each
// border list the facet in the border cell once more.
int listings_at(int index, int from, int to, int n) {
  int k = 0;
  for (int i = from; i <= to; ++i) k += clamp_index(i, n) == index ? 1 : 0;
  return k;
}

// Bytes an array of `count` entries in `room` grows by to take `more`.
double growth_bytes(std::int32_t count, std::int32_t room, int more) {
  std::int64_t grown = room;
  while (grown < std::int64_t(count) + more) grown += kez_record_array_growth(static_cast<std::int32_t>(std::min<std::int64_t>(grown, INT32_MAX)));
  return double(grown - room) * double(sizeof(PFACET*));
}

// True when listing a facet in the cells of `range` keeps the grid within its memory limit: a
// cell whose facet array is full grows it (to twice its room, or four entries at first).
bool listing_fits(fm_grid* grid, const cell_range& range) {
  const double room_left = double(grid->memory_limit) - double(grid->memory_used);
  const int i_first = clamp_index(range.i_from, grid->nx), i_last = clamp_index(range.i_to, grid->nx);
  const int j_first = clamp_index(range.j_from, grid->ny), j_last = clamp_index(range.j_to, grid->ny);
  double added = 0.0;
  for (int j = j_first; j <= j_last; ++j) {
    const int rows = j == j_first || j == j_last ? listings_at(j, range.j_from, range.j_to, grid->ny) : 1;
    for (int i = i_first; i <= i_last; ++i) {
      const int columns = i == i_first || i == i_last ? listings_at(i, range.i_from, range.i_to, grid->nx) : 1;
      const kez_record_array<PFACET>& list = grid->cell(i, j).facets;
      added += growth_bytes(list.count, list.capacity, rows * columns);
      if (added > room_left) return false;
    }
  }
  return true;
}

void insert_into_cells(PFACET* facet, fm_grid* grid) {
  fm_position corners[3];
  for (int k = 0; k < 3; ++k) corners[k] = facet->corner_point(k);
  double max_x = corners[0].x, max_y = corners[0].y, min_x = max_x, min_y = max_y;
  double min_z = corners[0].z, max_z = min_z;
  for (const fm_position& c : corners) {
    max_x = std::max(max_x, c.x), max_y = std::max(max_y, c.y), max_z = std::max(max_z, c.z);
    min_x = std::min(min_x, c.x), min_y = std::min(min_y, c.y), min_z = std::min(min_z, c.z);
  }
  facet->box[0] = box_float(max_x + 0.0001);
  facet->box[1] = box_float(max_y + 0.0001);
  facet->box[2] = box_float(min_x - 0.0001);
  facet->box[3] = box_float(min_y - 0.0001);
  facet->box[4] = box_float(min_z - 0.0001);
  facet->box[5] = box_float(max_z + 0.0001);
  const cell_range range = cells_of_corners(grid, corners);
  for (int j = range.j_from; j <= range.j_to; ++j)
    for (int i = range.i_from; i <= range.i_to; ++i) grid->add_facet_to_cell(facet, i, j);
}

void set_edges(PFACET* facet, PEDGE* const edges[3], fm_grid* grid) {
  for (int k = 0; k < 3; ++k) facet->edge[k] = edges[k];
  const kez_unit_vector u(running_vector(*facet, edges[0]));
  const kez_unit_vector w(running_vector(*facet, edges[1]));
  const kez_unit_vector n(cross_product(u.vector(), w.vector()));
  facet->normal = n.vector();
  insert_into_cells(facet, grid);
}

}  // namespace

PVERTEX::PVERTEX(const fm_position& p, std::int32_t list_index)
    : x(p.x), y(p.y), z(p.z),
      edges(static_cast<PEDGE**>(kez_system_alloc(6 * sizeof(PEDGE*)))),
      index(list_index),
      capacity(6) {}

PVERTEX::~PVERTEX() { kez_system_free(edges); }

void PVERTEX::add_edge(PEDGE* edge) {
  if (edge_count == capacity) {
    if (capacity > UINT16_MAX - 6) kez_fatal("engine: vertex holds too many edges");
    const int grown = capacity + 6;
    auto* larger = static_cast<PEDGE**>(kez_system_alloc(static_cast<std::size_t>(grown) * sizeof(PEDGE*)));
    std::copy(edges, edges + edge_count, larger);
    kez_system_free(edges);
    edges = larger;
    capacity = static_cast<std::uint16_t>(grown);
  }
  edges[edge_count++] = edge;
  ++use_count;
}

PEDGE2::PEDGE2(PVERTEX* first_vertex, PVERTEX* second_vertex)
    : line(new fm_straight(fm_straight::from_points(first_vertex->point(), second_vertex->point()))) {
  first = first_vertex;
  second = second_vertex;
}

PEDGE2::~PEDGE2() {
  if (holders != nullptr) {
    while (holders->count > 0) {
      auto* holder = static_cast<kez_edge_holder*>(lin_pop(holders));
      if (holder != nullptr && holder->edges != nullptr) lin_remove_item(holder->edges, this, nullptr);
    }
    lin_destroy(holders);
    holders = nullptr;
  }
  delete line;
  line = nullptr;
  release_vertices();
}

void PEDGE2::release_vertices() {
  for (PVERTEX** v : {&first, &second}) {
    if (*v == nullptr) continue;
    if ((*v)->use_count < 2) {
      delete *v;
    } else {
      --(*v)->use_count;
    }
    *v = nullptr;
  }
}

PFACET::~PFACET() {
  for (PEDGE*& e : edge) {
    if (e == nullptr) continue;
    if (e->use_count == 1) {
      delete_vertex_if_last(e->first);
      delete_vertex_if_last(e->second);
      delete e;
      e = nullptr;
    } else {
      --e->use_count;
    }
  }
}

const PVERTEX* PFACET::point_on_plane() const { return edge[0] != nullptr ? edge[0]->first : nullptr; }

PVERTEX* fm_cell::find_vertex(const fm_position& p) const {
  for (int i = 0; i < vertices.count; ++i) {
    PVERTEX* v = vertices.at(i);
    if (std::fabs(v->x - p.x) < kez_coordinate_tolerance && std::fabs(v->y - p.y) < kez_coordinate_tolerance && std::fabs(v->z - p.z) < kez_coordinate_tolerance) return v;
  }
  return nullptr;
}

void fm_cell::add_vertex(PVERTEX* vertex) { vertices.append(vertex); }

void fm_cell::add_facet(PFACET* facet) { facets.append(facet); }

// Highest first; facets of equal height keep the order they were listed in.
void fm_cell::sort_facets() {
  std::stable_sort(facets.items, facets.items + facets.count,
                   [](const PFACET* a, const PFACET* b) { return a->max_z() > b->max_z(); });
  facets.fit();
}

void fm_cell::release() {
  facets.release();
  lin_destroy(second);
  second = nullptr;
  vertices.release();
}

fm_grid::fm_grid(std::int32_t columns, std::int32_t rows, const fm_position& grid_origin, double size)
    : cells(static_cast<fm_cell*>(std::malloc(static_cast<std::size_t>(columns) * rows * sizeof(fm_cell)))),
      nx(columns), ny(rows), cell_size(size), origin(grid_origin.x, grid_origin.y, 0.0),
      faces(new MCX_Lin_List()),
      serial(++grids_made) {
  // A cell array the system cannot supply leaves a grid of no cells, which kez_grid_create refuses.
  if (cells == nullptr) nx = ny = 0;
  memory_used = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * sizeof(fm_cell);
  for (long k = 0; k < static_cast<long>(nx) * ny; ++k) new (&cells[k]) fm_cell();
}

fm_grid::~fm_grid() {
  for (long k = 0; k < static_cast<long>(nx) * ny; ++k) cells[k].release();
  std::free(cells);
  cells = nullptr;
  while (faces->count > 0) {
    auto* face = static_cast<FM_FACE*>(lin_pop(faces));
    while (face->facets.count > 0) delete face->facets.pop();
    face->facets.release();
    delete face;
  }
  lin_destroy(faces);
  faces = nullptr;
  drop_model_vertex_list();
  if (kez_current_grid == this) kez_current_grid = nullptr;
}

void fm_grid::cell_of_point(double x, double y, int& i, int& j) const {
  if (cell_size <= 2e-6) return;
  const double qx = (x - origin.x) / cell_size;
  const double qy = (y - origin.y) / cell_size;
  i = truncated_index(qx);
  j = truncated_index(qy);
  if (std::fabs(qx - i) < kez_cell_border_tolerance && i > 0) --i;
  if (std::fabs(qy - j) < kez_cell_border_tolerance && j > 0) --j;
}

fm_cell& fm_grid::cell_for_point(const fm_position& p) {
  int i = 0, j = 0;
  cell_of_point(p.x, p.y, i, j);
  return cell(clamp_index(i, nx), clamp_index(j, ny));
}

void fm_grid::add_facet_to_cell(PFACET* facet, int i, int j) {
  fm_cell& target = cell(clamp_index(i, nx), clamp_index(j, ny));
  const std::int32_t room = target.facets.capacity;
  target.add_facet(facet);
  memory_used += static_cast<std::size_t>(target.facets.capacity - room) * sizeof(PFACET*);
  serial = ++grids_made;
}

FM_FACE* fm_grid::face_at(int face) const {
  if (face < 0 || face >= faces->count) return nullptr;
  // Cutters on several threads ask at once: the list's cursor is not moved.
  return static_cast<FM_FACE*>(lin_item_peek(faces, face));
}

void fm_grid::finish() {
  for (long k = 0; k < static_cast<long>(nx) * ny; ++k) {
    cells[k].sort_facets();
    cells[k].vertices.release();
  }
  serial = ++grids_made;
}

fm_grid* kez_grid_create(const kez_box& box, double cell_size) {
  const double values[] = {box.max_x, box.max_y, box.min_x, box.min_y, cell_size};
  for (double v : values)
    if (!std::isfinite(v)) return nullptr;
  if (cell_size <= 2e-6) return nullptr;
  const double columns = std::max(1.0, std::ceil((box.max_x - box.min_x) / cell_size));
  const double rows = std::max(1.0, std::ceil((box.max_y - box.min_y) / cell_size));
  if (columns * rows > static_cast<double>(INT_MAX)) return nullptr;
  if (columns * rows * static_cast<double>(sizeof(fm_cell)) > static_cast<double>(kez_grid_memory_limit)) return nullptr;
  auto* grid = new fm_grid(static_cast<std::int32_t>(columns), static_cast<std::int32_t>(rows),
                           fm_position(box.min_x, box.min_y, 0.0), cell_size);
  if (grid->cells == nullptr) {
    delete grid;
    return nullptr;
  }
  return grid;
}

int grid_facet_insert(fm_grid* grid, const kez_transf* transform, fm_position c1, fm_position c2,
                      fm_position c3, const kez_vector* /*normal: follows from the winding*/, int face) {
  if (grid == nullptr || model_vertex_list == nullptr) return 0;
  FM_FACE* owner = grid->face_at(face);
  if (owner == nullptr) return 0;
  if (grid->memory_refused) return 0;
  const corner_lookup corners[3] = {look_up_corner(grid, transform, c1), look_up_corner(grid, transform, c2),
                                    look_up_corner(grid, transform, c3)};
  if (!is_proper_triangle(corners)) return 0;
  const fm_position points[3] = {corners[0].point, corners[1].point, corners[2].point};
  if (!listing_fits(grid, cells_of_corners(grid, points))) {
    grid->memory_refused = true;
    return 0;
  }
  bool existed[3];
  PVERTEX* v[3];
  for (int k = 0; k < 3; ++k) {
    existed[k] = corners[k].found != nullptr;
    v[k] = vertex_of_corner(grid, corners[k]);
  }
  auto* facet = new PFACET(face);
  owner->facets.append(facet);
  PEDGE* edges[3];
  for (int k = 0; k < 3; ++k) {
    PVERTEX* a = v[k];
    PVERTEX* b = v[(k + 1) % 3];
    edges[k] = existed[k] && existed[(k + 1) % 3] ? find_shared_edge(grid, a, b, facet) : nullptr;
    if (edges[k] == nullptr) edges[k] = make_mesh_edge(grid, a, b, facet);
  }
  set_edges(facet, edges, grid);
  return 1;
}
