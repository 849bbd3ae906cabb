/*
 * Turns one typed record of lead values into a new lead, scaling lengths, vectors and points but
 * not angles. The factory checks that the type and the record belong together, then a visitor
 * picks the overload for the record and fills the fields of that type. Types 3 to 7 share one
 * routine, which is told through member pointers whether the length goes to the radius or the
 * distance fields. Fields a type does not use keep their cleared values.
 */
#include "engine/core/lead_create.hpp"

namespace {

kez_vector scaled(const kez_vector& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

// The angle-and-length leads of types 3 to 7 share one layout: the length is a radius (3, 5, 7)
// or a distance (4, 6).
template <class Values>
void set_angle_lengths(kez_lead& lead, const Values& v, double s, double kez_lead::*start_length,
                       double kez_lead::*end_length, double kez_lead::*inter_length,
                       double start_value, double end_value, double inter_value) {
  lead.flag = v.flag;
  lead.start_engage_angle = v.start_angle;
  lead.*start_length = start_value * s;
  lead.end_engage_angle = v.end_angle;
  lead.*end_length = end_value * s;
  // With the flag clear the intermediate fields stay 0 from the cleared record, whatever the value
  // record holds.
  if (v.flag != 0) {
    lead.inter_engage_angle = v.inter_angle;
    lead.*inter_length = inter_value * s;
  }
}

template <class Values>
void set_radii(kez_lead& lead, const Values& v, double s) {
  set_angle_lengths(lead, v, s, &kez_lead::start_engage_radius, &kez_lead::end_engage_radius,
                    &kez_lead::inter_engage_radius, v.start_radius, v.end_radius, v.inter_radius);
}

template <class Values>
void set_distances(kez_lead& lead, const Values& v, double s) {
  set_angle_lengths(lead, v, s, &kez_lead::start_engage_distance, &kez_lead::end_engage_distance,
                    &kez_lead::inter_engage_distance, v.start_distance, v.end_distance,
                    v.inter_distance);
}

// One overload per alternative of kez_lead_values, so std::visit does not compile if a new lead
// type is added without its own overload here.
struct fill_lead {
  kez_lead& lead;
  double s;

  void operator()(const kez_tool_axis_values&) const {}
  void operator()(const kez_point_point_values& v) const {
    lead.engage_point.set(v.engage_point.x * s, v.engage_point.y * s, v.engage_point.z * s);
  }
  void operator()(const kez_vector_distance_values& v) const {
    lead.flag = v.flag;
    // The vector is scaled as well as the distance, so it does not keep unit length: (0, 0, -1)
    // with s = 2 is stored as (0, 0, -2).
    lead.engage_vector = scaled(v.engage_vector, s);
    lead.start_engage_distance = v.engage_distance * s;
    lead.exit_vector = scaled(v.exit_vector, s);
    lead.end_engage_distance = v.exit_distance * s;
    if (v.flag != 0) {
      lead.inter_engage_vector = scaled(v.inter_engage_vector, s);
      lead.inter_engage_distance = v.inter_engage_distance * s;
      lead.inter_exit_vector = scaled(v.inter_exit_vector, s);
      lead.inter_exit_distance = v.inter_exit_distance * s;
    } else {  // straight down and straight up, no length
      // The default directions carry the factor s too, to match the scaled vectors of the other
      // branch; both intermediate distances stay 0.
      lead.inter_engage_vector = kez_vector(0, 0, -s);
      lead.inter_exit_vector = kez_vector(0, 0, s);
    }
  }
  void operator()(const kez_circular_engage_values& v) const { set_radii(lead, v, s); }
  void operator()(const kez_drill_angle_distance_values& v) const { set_distances(lead, v, s); }
  void operator()(const kez_drill_circular_engage_values& v) const { set_radii(lead, v, s); }
  void operator()(const kez_ramp_angle_distance_values& v) const {
    set_distances(lead, v, s);
    lead.ramp_angle = v.ramp_angle;
  }
  void operator()(const kez_ramp_circular_engage_values& v) const {
    set_radii(lead, v, s);
    lead.ramp_angle = v.ramp_angle;
  }
};

}  // namespace

int kez_create_lead(int type, double scale_factor, kez_lead*& out, const kez_lead_values& values) {
  // The variant index has to equal the type, because the visitor fills by the record while readers
  // go by the stored type. Type 3 with a type 4 record (index 4) is refused before anything is
  // allocated.
  if (type < KEZ_TOOL_AXIS || type > KEZ_ROUGH_RAMP_CIRCULAR_ENGAGE ||
      static_cast<int>(values.index()) != type) {
    out = nullptr;
    return 0;
  }
  auto* lead = new kez_lead();  // every field cleared first
  lead->type = type;
  lead->scale_factor = scale_factor;
  std::visit(fill_lead{*lead, scale_factor}, values);
  out = lead;
  return 1;
}
