#pragma once
// The lead of an operation: how the cutter enters a toolpath and how it leaves it. The frame makes
// one per operation through kez_create_lead; the method record constructors complete it (engage
// distances, arc tolerance, clearance height) and the drive-path loop sets the start point and the
// clearance height again before the end moves are added.
//
// Lengths are engine millimetres (stored times the scale factor), angles degrees. Fields that no
// one sets for a type are not read for it; kez_create_lead clears the whole record first.
#include <cstdint>

#include "engine/core/lead_clearance.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

struct toolpath_seg;

// The lead types (the type field).
enum kez_lead_type : std::int32_t {
  KEZ_TOOL_AXIS = 0,                    // straight down / straight up
  KEZ_POINT_POINT = 1,                  // from a given engage point
  KEZ_VECTOR_DISTANCE = 2,              // along an engage / exit vector over a distance
  KEZ_CIRCULAR_ENGAGE = 3,              // along an arc of given radius and angle
  KEZ_ROUGH_DRILL_ANGLE_DISTANCE = 4,   // types 4 to 7 only carry values for roughing
  KEZ_ROUGH_DRILL_CIRCULAR_ENGAGE = 5,
  KEZ_ROUGH_RAMP_ANGLE_DISTANCE = 6,
  KEZ_ROUGH_RAMP_CIRCULAR_ENGAGE = 7,
};

struct kez_lead {
  fm_position start_point;             // where the pass starts; first point of the lead-in segment
  double start_engage_angle = 0.0;     // types 3-7
  double start_engage_radius = 0.0;    // types 3, 5, 7
  double start_engage_distance = 0.0;  // types 4, 6; 2 (engage distance); 0, 1 (feed distance)
  double end_engage_angle = 0.0;       // types 3-7
  double end_engage_radius = 0.0;      // types 3, 5, 7
  double end_engage_distance = 0.0;    // types 4, 6; 2 (exit distance); 0, 1 (feed distance)
  double inter_engage_angle = 0.0;     // types 3-7 with the flag
  double inter_engage_radius = 0.0;    // types 3, 5, 7 with the flag
  double inter_engage_distance = 0.0;  // types 4, 6 with the flag; type 2
  double inter_exit_distance = 0.0;    // type 2
  kez_vector engage_vector;            // type 2
  kez_vector exit_vector;              // type 2
  kez_vector inter_engage_vector;      // type 2
  kez_vector inter_exit_vector;        // type 2
  fm_position engage_point;            // type 1
  double ramp_angle = 0.0;             // types 6, 7 (0 for types 3-5)
  double scale_factor = 1.0;
  std::int32_t type = KEZ_TOOL_AXIS;   // 0..7
  std::int32_t flag = 0;               // intermediate leads (types 2-5), profile cut (types 6, 7)
  double arc_tolerance = 0.0;          // chord tolerance of the lead arcs (type 3)
  double clearance_height = 0.0;       // z of the clearance plane

  // Appends to `out` the lead-in moves that go before `segment` (which is not changed): type 0
  // the plain approach, 1 from the engage point, 2 along the engage vector, 3 the vertical arc
  // (form 1) or a horizontal arc (form 0; side 0 tries the right one first), 4 to 7 nothing. A
  // move that fails its clearance test, or an arc that cannot be made, falls back to the plain
  // approach over the engage distance, the radius for type 3; the fallback sets both engage
  // distances to that length for good. The points end with the segment's first point, class 0,
  // after an arc. Nothing when either segment is missing or `segment` has no point.
  void add_lead_in(const toolpath_seg* segment, toolpath_seg* out, kez_clearance& cutter, int form,
                   int side);
  // Appends to `out` the lead-out moves after `segment`, whose last point may become class 5:
  // as add_lead_in for the exit, with the plain retract as fallback. The last int is not used.
  void add_lead_out(toolpath_seg* segment, toolpath_seg* out, kez_clearance& cutter, int form,
                    int unused = 0);

  // The same with a cutter and its grid.
  template <class Cutter, class Grid>
  void add_lead_in(const toolpath_seg* segment, toolpath_seg* out, Cutter* cutter, Grid* grid,
                   int form, int side) {
    kez_cutter_clearance<Cutter, Grid> clearance(cutter, grid);
    add_lead_in(segment, out, clearance, form, side);
  }
  template <class Cutter, class Grid>
  void add_lead_out(toolpath_seg* segment, toolpath_seg* out, Cutter* cutter, Grid* grid, int form,
                    int unused = 0) {
    kez_cutter_clearance<Cutter, Grid> clearance(cutter, grid);
    add_lead_out(segment, out, clearance, form, unused);
  }

  KEZ_POOLED(kez_lead)
};

static_assert(sizeof(kez_lead) == 264, "the lead record keeps its 264-byte layout");
