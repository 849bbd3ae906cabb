#pragma once
// The lead factory. Each lead type has a value record of its own; the record given must be the
// one of the type asked for. Lengths, vectors and points are multiplied by the scale factor,
// angles are kept as given. The intermediate values are read only with the flag set.
#include <cstdint>
#include <variant>

#include "engine/core/kez_lead.hpp"

struct kez_tool_axis_values {};  // type 0

struct kez_point_point_values {  // type 1
  fm_position engage_point;
};

struct kez_vector_distance_values {  // type 2
  std::int32_t flag = 0;             // intermediate leads given
  kez_vector engage_vector;
  double engage_distance = 0.0;
  kez_vector exit_vector;
  double exit_distance = 0.0;
  kez_vector inter_engage_vector;
  double inter_engage_distance = 0.0;
  kez_vector inter_exit_vector;
  double inter_exit_distance = 0.0;
};

struct kez_circular_engage_values {  // type 3
  std::int32_t flag = 0;
  double start_angle = 0.0, start_radius = 0.0;
  double end_angle = 0.0, end_radius = 0.0;
  double inter_angle = 0.0, inter_radius = 0.0;
};

struct kez_drill_angle_distance_values {  // type 4
  std::int32_t flag = 0;
  double start_angle = 0.0, start_distance = 0.0;
  double end_angle = 0.0, end_distance = 0.0;
  double inter_angle = 0.0, inter_distance = 0.0;
};

struct kez_drill_circular_engage_values {  // type 5
  std::int32_t flag = 0;
  double start_angle = 0.0, start_radius = 0.0;
  double end_angle = 0.0, end_radius = 0.0;
  double inter_angle = 0.0, inter_radius = 0.0;
};

struct kez_ramp_angle_distance_values {  // type 6; the flag also marks a profile cut
  std::int32_t flag = 0;
  double start_angle = 0.0, start_distance = 0.0;
  double end_angle = 0.0, end_distance = 0.0;
  double inter_angle = 0.0, inter_distance = 0.0;
  double ramp_angle = 0.0;
};

struct kez_ramp_circular_engage_values {  // type 7; the flag also marks a profile cut
  std::int32_t flag = 0;
  double start_angle = 0.0, start_radius = 0.0;
  double end_angle = 0.0, end_radius = 0.0;
  double inter_angle = 0.0, inter_radius = 0.0;
  double ramp_angle = 0.0;
};

// The alternative's index is the lead type.
using kez_lead_values =
    std::variant<kez_tool_axis_values, kez_point_point_values, kez_vector_distance_values,
                 kez_circular_engage_values, kez_drill_angle_distance_values,
                 kez_drill_circular_engage_values, kez_ramp_angle_distance_values,
                 kez_ramp_circular_engage_values>;

// Makes a lead of `type` from `values` into `out` and answers 1. A type outside 0..7, or values
// of another type, make no lead: out is set to null and the answer is 0. A lead `out` held
// before is not freed (it stays the caller's).
int kez_create_lead(int type, double scale_factor, kez_lead*& out, const kez_lead_values& values);
