#pragma once
// The boundary of one face of the model, split into sides at its corners, as rest machining reads
// it: where the previous cutter had to leave material lies along these sides.
//
// A side's points are the model's corner records (PVERTEX), shared with the model and never freed
// here.
#include <cstdint>

#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

struct PEDGE;
struct PVERTEX;
class PFACET;

// One side of a face boundary.
struct bound_elem {
  MCX_Lin_List* points;       // PVERTEX, in boundary order
  kez_unit_vector inward;     // in the face, square to the middle segment, into the face; zero
                              // when it cannot be formed
  double length = 0.0;        // the sum of the 3D segment lengths
  std::int32_t orientation = 0;  // set when the side runs the way its face's facets wind

  bound_elem() : points(new MCX_Lin_List()) {}
  virtual ~bound_elem();
  bound_elem(const bound_elem&) = delete;
  bound_elem& operator=(const bound_elem&) = delete;

  int point_count() const { return points->count; }
  PVERTEX* point(int i) const { return static_cast<PVERTEX*>(lin_item_at(points, i)); }
  fm_position position(int i) const;
  KEZ_POOLED(bound_elem)
};

struct face_boundary {
  MCX_Lin_List* sides;  // bound_elem, in the order built; owned

  face_boundary() : sides(new MCX_Lin_List()) {}
  ~face_boundary();
  face_boundary(const face_boundary&) = delete;
  face_boundary& operator=(const face_boundary&) = delete;

  int side_count() const { return sides->count; }
  bound_elem* side(int i) const { return static_cast<bound_elem*>(lin_item_at(sides, i)); }

  // Makes the sides from the face's boundary edges: the edges are chained end to end, the chains
  // split into loops of corners, and each loop split where it turns by more than about 30
  // degrees (turn cosine below 0.8667). A closed loop without such a turn is one side.
  void build(MCX_Lin_List* edges);
  // Every side's inward vector, orientation flag and length, for face `face`.
  void finish_sides(int face);
  KEZ_POOLED(face_boundary)
};

// The facet of the edge that belongs to face `face`: its first side's facet when that carries the
// face number, else its second side's when that does; null when neither (or no edge).
PFACET* face_facet(const PEDGE* edge, int face);

// The inward unit vector of the boundary segment q-r of face `face`: in the plane of the face's
// facet on the segment, square to it, towards the facet's third corner. The zero vector when the
// corners share no edge or no facet of the face lies on it.
kez_unit_vector segment_inward_direction(const PVERTEX* q, const PVERTEX* r, int face);
