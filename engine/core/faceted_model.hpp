#pragma once
// The faceted model: a triangle mesh spread over a uniform grid of square XY cells. Every facet is
// listed in each cell of the rectangle spanned by its corners' cells; corners that coincide within
// one cell are merged into shared vertices, neighbouring facets share their edges, and the facets
// of one face of the source solid are grouped in an FM_FACE. It is built only through the model
// building calls (model_building.hpp).
//
// Shared scratch marks: facet flag bit 1 and the PEDGE flag byte are used by the STL dump, the
// cutters and the slicing; every user leaves them clear when it returns.
#include <cstddef>
#include <cstdint>

#include "engine/core/box.hpp"
#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"
#include "engine/core/record_array.hpp"
#include "engine/core/straight_line.hpp"
#include "engine/core/transform.hpp"

struct PEDGE;
struct PFACET;

struct PVERTEX {
  double x, y, z;
  PEDGE** edges;               // owned; the edges that use this vertex
  std::int32_t index;          // position in model_vertex_list, -1 when not listed
  std::int16_t use_count = 0;  // edges that hold this vertex
  std::uint16_t capacity;      // of the edge array: 6 at first, grown by 6
  std::uint16_t edge_count = 0;
  std::uint8_t flags = 0;

  PVERTEX(const fm_position& p, std::int32_t list_index);
  ~PVERTEX();
  PVERTEX(const PVERTEX&) = delete;
  PVERTEX& operator=(const PVERTEX&) = delete;
  fm_position point() const { return {x, y, z}; }
  void add_edge(PEDGE* edge);
  KEZ_POOLED(PVERTEX)
};

// The prefix that mesh edges and free-standing edges share.
struct kez_edge_base {
  PVERTEX* first = nullptr;   // the lower index
  PVERTEX* second = nullptr;  // the higher index
  PFACET* side_a = nullptr;   // runs first -> second
  PFACET* side_b = nullptr;   // runs second -> first
  std::uint8_t use_count = 1;
  std::uint8_t flags = 0;
  std::int32_t index = -1;    // a mesh edge's number in its model (0, 1, 2 ... as made), else -1
};

// An edge of the mesh, shared by neighbouring facets.
struct PEDGE : kez_edge_base {
  KEZ_POOLED(PEDGE)
};

// A record that refers to free-standing edges from a list of its own; a PEDGE2 takes itself out
// of that list when it is destroyed.
struct kez_edge_holder {
  MCX_Lin_List* edges = nullptr;
};

// An edge that is not part of the mesh, with its line.
struct PEDGE2 : kez_edge_base {
  fm_straight* line;                 // owned, through the two vertices
  std::int32_t value = 0;
  MCX_Lin_List* holders = nullptr;   // kez_edge_holder records, or null

  PEDGE2(PVERTEX* first_vertex, PVERTEX* second_vertex);
  ~PEDGE2();
  PEDGE2(const PEDGE2&) = delete;
  PEDGE2& operator=(const PEDGE2&) = delete;
  // Frees each vertex held by this edge alone (use count below 2), else drops its use count.
  void release_vertices();
  KEZ_POOLED(PEDGE2)
};

class plane_surface {
 public:
  kez_vector normal;  // unit

  virtual ~plane_surface() = default;
  virtual double value() const { return 0.0; }
  virtual const PVERTEX* point_on_plane() const { return nullptr; }
};

// Facet flag bits.
inline constexpr std::uint32_t kez_facet_made = 1u;
inline constexpr std::uint32_t kez_facet_done_mark = 2u;

class PFACET : public plane_surface {
 public:
  PEDGE* edge[3] = {nullptr, nullptr, nullptr};  // corner 1 to 2, 2 to 3, 3 to 1
  // Bounding box widened by 1e-4: max x, max y, min x, min y, min z, max z. Float on purpose: the
  // facet order in a cell and the box tests follow its rounding.
  float box[6] = {0, 0, 0, 0, 0, 0};
  std::uint32_t flags = kez_facet_made;
  std::int32_t face;

  explicit PFACET(std::int32_t face_number) : face(face_number) {}
  ~PFACET() override;
  PFACET(const PFACET&) = delete;
  PFACET& operator=(const PFACET&) = delete;

  const PVERTEX* point_on_plane() const override;
  // Corner k (0..2): the vertex at which the facet enters edge k.
  const PVERTEX* corner(int k) const { return edge[k]->side_a == this ? edge[k]->first : edge[k]->second; }
  fm_position corner_point(int k) const { return corner(k)->point(); }
  float max_x() const { return box[0]; }
  float max_y() const { return box[1]; }
  float min_x() const { return box[2]; }
  float min_y() const { return box[3]; }
  float min_z() const { return box[4]; }
  float max_z() const { return box[5]; }

  // Queries of facet_queries.cpp. Region codes of a point against the corners c1, c2, c3: 0 inside
  // or on the border; 4, 2, 1 beyond edge 1, 2, 3 only; 5, 6, 3 beyond two edges (the corners at
  // c1, c2, c3); 8 beyond all three.
  // In XY: edge 1 without tolerance, edges 2 and 3 with 1e-6 (the other way round facing down).
  int classify_point_xy(const fm_position& p) const;
  // In 3D, projected along the facet's own normal; the direction is not used.
  int classify_point_along(const fm_position& p, const kez_vector& direction) const;
  // Diagonal of the float box in XY.
  double box_diagonal_xy() const;
  KEZ_POOLED(PFACET)
};

struct FM_FACE {
  kez_record_array<PFACET> facets;  // in the order they were added
  std::uint8_t avoid = 0;

  FM_FACE() = default;
  FM_FACE(const FM_FACE&) = delete;
  FM_FACE& operator=(const FM_FACE&) = delete;
  PFACET* facet_at(int i) const { return facets.at(i); }
  int facet_count() const { return facets.count; }
  KEZ_POOLED(FM_FACE)
};

// The model's lists are arrays: a cell lists a facet in 8 bytes, where a list node took 24.
struct fm_cell {
  kez_record_array<PFACET> facets;     // highest max z first after fm_grid::finish
  MCX_Lin_List* second = nullptr;      // unused by the model; released with the cell
  kez_record_array<PVERTEX> vertices;  // lookup while the model is built

  // The first vertex of the lookup list within 1e-6 of p in x, y and z, or null.
  PVERTEX* find_vertex(const fm_position& p) const;
  void add_vertex(PVERTEX* vertex);
  void add_facet(PFACET* facet);
  // The facet at i, or null.
  PFACET* facet_at(int i) const { return i < 0 || i >= facets.count ? nullptr : facets.at(i); }
  int facet_count() const { return facets.count; }
  void sort_facets();
  void release();
};

// The most one grid may take for its cell array and its cells' facet lists, in bytes. A facet is
// listed in every cell of its corners' rectangle, so a huge box, or a few huge facets, over a fine
// grid would otherwise take more memory than the machine has. The limit is far above what a model
// the 32-bit system could hold needs (the fuzz build sets a smaller one).
#ifndef CARVEX_GRID_MEMORY_LIMIT_MB
#define CARVEX_GRID_MEMORY_LIMIT_MB 512
#endif
inline constexpr std::size_t kez_grid_memory_limit = std::size_t(CARVEX_GRID_MEMORY_LIMIT_MB) << 20;

struct fm_grid {
  fm_cell* cells;  // nx x ny, cell (i, j) at i + nx j
  std::int32_t nx, ny;
  double cell_size;
  fm_position origin;  // lower-left corner of cell (0, 0); z is 0
  MCX_Lin_List* faces;  // FM_FACE in the order added: a facet's face number is its index
  std::int32_t face_marks = 0;
  std::int32_t edge_total = 0;  // mesh edges made: the next edge's index
  // Different for every grid the process makes, and renewed whenever a cell's facets change, so
  // that what a cutter keeps of the cells is never taken for another grid made at the same
  // address, nor for the cells before a facet joined them or they were sorted.
  std::uint64_t serial;
  // Bytes taken by the cell array and the cells' facet arrays, and the limit they may not pass.
  std::size_t memory_used = 0;
  std::size_t memory_limit = kez_grid_memory_limit;
  // Set when a facet was refused for the limit; every later facet is refused too.
  bool memory_refused = false;

  fm_grid(std::int32_t columns, std::int32_t rows, const fm_position& grid_origin, double size);
  ~fm_grid();
  fm_grid(const fm_grid&) = delete;
  fm_grid& operator=(const fm_grid&) = delete;

  fm_cell& cell(int i, int j) { return cells[i + nx * j]; }
  const fm_cell& cell(int i, int j) const { return cells[i + nx * j]; }
  // Cell indices of (x, y), unclamped; a point on a cell's lower border (within 1e-6 cell widths)
  // belongs to the cell below. Nothing is written for a cell size of 2e-6 or less.
  void cell_of_point(double x, double y, int& i, int& j) const;
  // The cell of the point, clamped to the grid.
  fm_cell& cell_for_point(const fm_position& p);
  void add_facet_to_cell(PFACET* facet, int i, int j);
  // The face numbered `face`, or null.
  FM_FACE* face_at(int face) const;
  int face_count() const { return faces->count; }
  // Sorts every cell highest first and drops the vertex lookup lists.
  void finish();
  KEZ_POOLED(fm_grid)
};

// A grid over the box: nx = max(1, ceil(width / cell size)), likewise ny, origin at the min corner.
// Null for a cell size of 2e-6 or less, non-finite values, more cells than an int can number, or a
// cell array larger than kez_grid_memory_limit.
fm_grid* kez_grid_create(const kez_box& box, double cell_size);

// Adds one triangle to the model being built (the normal argument is not used; the facet's normal
// follows from the winding). 1 when a facet was made; 0 when no model is being built, the face
// number names no face, the triangle is not proper (two corners 1e-5 or closer; no vertex is
// made for it), or listing it in its cells would pass the grid's memory limit (memory_refused is
// then set and nothing is made).
int grid_facet_insert(fm_grid* grid, const kez_transf* transform, fm_position c1, fm_position c2,
                      fm_position c3, const kez_vector* normal, int face);
