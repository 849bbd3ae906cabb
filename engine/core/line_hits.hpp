#pragma once
// Where a ray meets a wire: one Hit per distinct ray parameter, in the order the segments give
// them, and the sort of hit lists by parameter.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"
#include "engine/core/rays.hpp"
#include "engine/core/straight_line.hpp"

class kez_wire;

// One crossing of a ray with a segment.
struct Hit {
  double t = 0.0;  // ray parameter (a distance for a unit direction)
  Hit* prev = nullptr;
  Hit* next = nullptr;
  // Owned: the segment that was hit, between new vertices copying its ends in the wire's order.
  PEDGE2* edge;

  Hit(double parameter, const fm_position& a, const fm_position& b);
  Hit(const Hit&) = delete;
  Hit& operator=(const Hit&) = delete;
  ~Hit();
  // A new hit at parameter t on a copy of the edge's two ends.
  static Hit* from_edge(double parameter, const kez_edge_base& e);
  KEZ_POOLED(Hit)
};

// Segment classes of kez_hit::classify_segment.
enum kez_segment_class : int { kez_segment_apart = 0, kez_segment_crossing = 1, kez_segment_collinear = 2 };

// All distinct hits of one ray on one wire (parameters within 1e-6 count as one), owned here.
struct kez_hit {
  Hit* first = nullptr;
  Hit* last = nullptr;
  Hit* cursor = nullptr;  // the hit added last
  int count = 0;

  kez_hit() = default;
  kez_hit(const fm_ray& ray, const kez_wire& wire) { compute(ray, wire); }
  kez_hit(const kez_hit&) = delete;
  kez_hit& operator=(const kez_hit&) = delete;
  ~kez_hit() { clear(); }

  void add(double t, const fm_position& a, const fm_position& b);
  int is_new_parameter(double t) const;
  void clear();
  // Hands every hit to the caller (linked as they were) and empties the record.
  Hit* take_all();
  // 1 crossing, 2 collinear (the segment start lies on the ray's line), 0 parallel and apart.
  static int classify_segment(const fm_ray& ray, const fm_position& a, const fm_straight& segment);
  // Adds the hits of every segment at t >= 0: crossings on the segment (taken at the z of the
  // wire's first node) and both ends of a collinear segment.
  void compute(const fm_ray& ray, const kez_wire& wire);
  KEZ_POOLED(kez_hit)
};

// Reorders a list of Hit pointers by parameter, ascending when the flag is 1, else descending.
// The items are taken out last first; equal parameters keep that order (stable).
void sort_hits_by_parameter(MCX_Lin_List* list, int ascending);
