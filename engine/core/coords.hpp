#pragma once
// The node of a polyline and the point and segment predicates used throughout the engine. Two
// points are equal when every coordinate differs by strictly less than 1e-6.
#include <cstdint>

#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

struct kez_edge_base;

// Node kinds, carried through copies.
enum kez_coords_kind : std::uint8_t {
  kez_node_plain = 0,
  kez_node_arc_start = 1,
  kez_node_arc_inner = 2,
  kez_node_arc_end = 3,
  kez_node_corner_a = 4,  // corner marks of the wire drive
  kez_node_corner_b = 5,
  kez_node_range_start = 11,
  kez_node_range_end = 22,
  kez_node_range_start_b = 33,
  kez_node_range_end_b = 44,
};

struct kez_coords {
  double x = 0.0, y = 0.0, z = 0.0;
  void* link = nullptr;  // not used by the polyline operations
  kez_coords* prev = nullptr;
  kez_coords* next = nullptr;
  int owner = -1;        // number of the wire the node belongs to
  std::uint8_t kind = kez_node_plain;

  explicit kez_coords(const fm_position& p) : x(p.x), y(p.y), z(p.z) {}
  // Point, owner number and kind; no links.
  kez_coords(const kez_coords& source) : x(source.x), y(source.y), z(source.z), owner(source.owner), kind(source.kind) {}
  kez_coords& operator=(const kez_coords&) = delete;

  fm_position point() const { return {x, y, z}; }
  KEZ_POOLED(kez_coords)
};

// 1 when every coordinate of a and b differs by less than 1e-6.
int same_xyz(double ax, double ay, double az, double bx, double by, double bz);
// 1 when point p and node n are equal (3D).
int same_point(const fm_position& p, const kez_coords& n);
int same_point(const kez_coords& a, const kez_coords& b);
int same_point(const fm_position& a, const fm_position& b);
// 1 when a and b are equal in x and y.
int same_point_xy(const kez_coords& a, const kez_coords& b);

// 1 when p equals a or b (3D). Otherwise, in XY: 0 unless p lies on the line of a-b (an
// unnormalised cross product below 1e-6) ahead of a, and short of b by more than 1e-6 measured
// along the 3D unit direction of b - a.
int point_on_segment(const fm_position& p, const fm_position& a, const fm_position& b);

// point_on_segment for an edge record (a mesh edge or a free-standing one) from its first to its
// second vertex.
int point_on_edge(const fm_position& p, const kez_edge_base& e);
