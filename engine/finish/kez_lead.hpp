#pragma once
// The lead-in and lead-out record of an operation, its fields in their order. The lead factory
// fills it by type; the method records complete the engage distances, the arc tolerance and the
// clearance height; the drive-path loop writes the start point. Lengths are engine millimetres,
// angles degrees.
#include <cstdint>

#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

enum kez_lead_type : std::int32_t {
  KEZ_TOOL_AXIS = 0,
  KEZ_POINT_POINT = 1,
  KEZ_VECTOR_DISTANCE = 2,
  KEZ_CIRCULAR_ENGAGE = 3,
  KEZ_ROUGH_DRILL_ANGLE_DISTANCE = 4,
  KEZ_ROUGH_DRILL_CIRCULAR_ENGAGE = 5,
  KEZ_ROUGH_RAMP_ANGLE_DISTANCE = 6,
  KEZ_ROUGH_RAMP_CIRCULAR_ENGAGE = 7,
};

struct kez_lead {
  fm_position start_point;
  double start_engage_angle = 0.0;
  double start_engage_radius = 0.0;
  double start_engage_distance = 0.0;  // the plain approach's drop height
  double end_engage_angle = 0.0;
  double end_engage_radius = 0.0;
  double end_engage_distance = 0.0;    // the plain retract's lift
  double inter_engage_angle = 0.0;
  double inter_engage_radius = 0.0;
  double inter_engage_distance = 0.0;
  double inter_exit_distance = 0.0;
  kez_vector engage_vector;
  kez_vector exit_vector;
  kez_vector inter_engage_vector;
  kez_vector inter_exit_vector;
  fm_position engage_point;
  double ramp_angle = 0.0;
  double scale_factor = 1.0;
  std::int32_t type = KEZ_TOOL_AXIS;
  std::int32_t flag = 0;           // intermediate leads (types 2-5), profile cut (6, 7)
  double arc_tolerance = 0.0;      // chord tolerance of the lead arcs
  double clearance_height = 0.0;   // z of the clearance plane

  KEZ_POOLED(kez_lead)
};
static_assert(sizeof(kez_lead) <= kez_pool_block_bytes);
