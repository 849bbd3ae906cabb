// The browser's rows of an operation: the common block, then the rows of its kind, each under
// the label of the dialog field that sets the value.
#include "frame/frame_messages.hpp"
#include "frame/listing_values.hpp"
#include "frame/parameter_listing.hpp"

namespace {

// Operation kind codes (the host operation's first virtual operation).
enum : int16_t {
  // The codes run on from 100 in this order, so radial is 102 and remachining 107; a kind put in
  // between would shift the later ones away from the host's codes.
  kind_parallel_planes = 100,
  kind_constant_z,
  kind_radial,
  kind_spiral,
  kind_rough,
  kind_drive_curve,
  kind_single_surface,
  kind_remachining
};

// switch_value takes the message for a set switch first and the one for a clear switch second, as
// the on/off pair shows: zig_zag set reads as zig-zag, clear as one way.
void parallel_planes_rows(const K_PPLANEOP& op, Listing& rows) {
  rows.push_back({msg_stroke_angle, angle_value(op.stroke_angle)});
  rows.push_back({msg_lowest_z, length_value(op.min_z)});
  rows.push_back({msg_step_over, length_value(op.step_over)});
  rows.push_back({msg_limit_strokes, switch_value(op.limit_stroke, msg_switch_on, msg_switch_off)});
  rows.push_back({msg_strokes, switch_value(op.zig_zag, msg_zig_zag, msg_one_way)});
}

void constant_z_rows(const K_CONSTANTZOP& op, Listing& rows) {
  rows.push_back({msg_step_over, length_value(op.step_over)});
  rows.push_back({msg_lowest_z, length_value(op.min_z)});
  rows.push_back({msg_highest_z, length_value(op.max_z)});
  rows.push_back({msg_direction, switch_value(op.climb, msg_climb_milling, msg_conventional_milling)});
  rows.push_back({msg_flipped_triangles, switch_value(op.triangles_flipped, msg_switch_on, msg_switch_off)});
}

void radial_rows(const K_RADIALOP& op, Listing& rows) {
  rows.push_back({msg_angle_step, angle_value(op.angle_step)});
  rows.push_back({msg_start_angle, angle_value(op.start_angle)});
  rows.push_back({msg_end_angle, angle_value(op.end_angle)});
  rows.push_back({msg_lowest_z, length_value(op.min_z)});
  rows.push_back({msg_step_over, length_value(op.step_over)});
  rows.push_back({msg_strokes, switch_value(op.zig_zag, msg_zig_zag, msg_one_way)});
  rows.push_back({msg_direction, switch_value(op.direction, msg_forward, msg_reverse)});
}

void spiral_rows(const K_SPIRALOP& op, Listing& rows) {
  rows.push_back({msg_lowest_z, length_value(op.min_z)});
  rows.push_back({msg_step_over, length_value(op.step_over)});
  rows.push_back({msg_direction, switch_value(op.spiral_in, msg_forward, msg_reverse)});
}

// Zig-zag roughing (the pattern switch set) and spiral roughing show different rows.
void rough_rows(const K_3DROUGHOP& op, Listing& rows) {
  // In roughing step_over is the step in z and xy_step_over the sideways one; the other kinds that
  // list a step_over show it under msg_step_over.
  rows.push_back({msg_z_step, length_value(op.step_over)});
  rows.push_back({msg_step_over, length_value(op.xy_step_over)});
  rows.push_back({msg_lowest_z, length_value(op.min_z)});
  rows.push_back({msg_highest_z, length_value(op.max_z)});
  if (op.rough_pattern) {
    rows.push_back({msg_stroke_angle, angle_value(op.stroke_angle)});
    rows.push_back({msg_pattern, message_value(msg_zig_zag)});
    // This switch has the opposite sense to zig_zag in the other kinds: set means one way, so that
    // message comes first.
    rows.push_back({msg_strokes, switch_value(op.one_way, msg_one_way, msg_both_ways)});
    rows.push_back({msg_profile_cut, switch_value(op.profile_cut, msg_switch_on, msg_switch_off)});
  } else {
    rows.push_back({msg_pattern, message_value(msg_spiral_roughing)});
    // Two rows carry the label msg_direction, one for mach_dir and one for milling_style, so a
    // label does not identify a row within a listing.
    rows.push_back({msg_direction, switch_value(op.mach_dir, msg_forward, msg_reverse)});
    rows.push_back({msg_direction, switch_value(op.milling_style, msg_climb_milling, msg_conventional_milling)});
  }
  rows.push_back({msg_flipped_triangles, switch_value(op.triangles_flipped, msg_switch_on, msg_switch_off)});
  // Tested a second time so that the flipped triangles row, common to both patterns, stays ahead
  // of the island offset. Either pattern gives nine rows: 4 + 4 + 1 for zig-zag, 4 + 3 + 1 + 1 for
  // spiral.
  if (!op.rough_pattern)
    rows.push_back({msg_island_offset, switch_value(op.island_offset, msg_switch_on, msg_switch_off)});
}

void single_surface_rows(const K_SINGLESURFOP& op, Listing& rows) {
  rows.push_back({msg_limit_strokes, switch_value(op.limit_stroke, msg_switch_on, msg_switch_off)});
  rows.push_back({msg_strokes, switch_value(op.zig_zag, msg_zig_zag, msg_one_way)});
  rows.push_back({msg_step_over, length_value(op.step_over)});
}

// Takes its values from K_OPERATION alone, except for the name, which depends on the kind. For an
// unknown kind code the first row is made from message number 0.
void common_rows(const K_OPERATION& op, Listing& rows) {
  rows.push_back({msg_operation_kind, message_value(operation_name_message(op))});
  rows.push_back({msg_operation_number, whole_value(op.id)});
  rows.push_back({msg_clearance_plane, length_value(op.clearance_z)});
  rows.push_back({msg_tolerance, length_value(op.tolerance)});
  rows.push_back({msg_max_angle_error, angle_value(op.angle_error)});
  // The codes have a gap at 3, so each is paired with its message instead of being added to a
  // first message number.
  rows.push_back(
      {msg_link_between_passes,
       choice_value(op.transition,
                    {{0, msg_direct}, {1, msg_along_surface}, {2, msg_at_clearance_plane}, {4, msg_along_boundary}})});
  rows.push_back({msg_operation_safety_distance, length_value(op.safety_distance)});
  rows.push_back({msg_stock_thickness, length_value(op.stock_thickness)});
  // These three messages must keep consecutive numbers: code 2 is shown by msg_first_boundary_mode
  // + 2.
  rows.push_back({msg_boundary, choice_value(op.boundary_c, {{0, msg_first_boundary_mode},
                                                             {1, msg_first_boundary_mode + 1},
                                                             {2, msg_first_boundary_mode + 2}})});
  // Eight lead codes share four texts: 0, 4 and 5 show the first, 1 and 2 point to point, 3
  // circular, 6 and 7 the ramp. Only the first three texts must be numbered in a row; msg_ramp is
  // named directly.
  const int point_to_point = msg_first_lead_kind + 1, circular = msg_first_lead_kind + 2;
  rows.push_back({msg_lead_kind, choice_value(op.lead_kind, {{0, msg_first_lead_kind},
                                                             {4, msg_first_lead_kind},
                                                             {5, msg_first_lead_kind},
                                                             {1, point_to_point},
                                                             {2, point_to_point},
                                                             {3, circular},
                                                             {6, msg_ramp},
                                                             {7, msg_ramp}})});
}

}  // namespace

int operation_name_message(const K_OPERATION& op) {
  switch (op.kind_code()) {
    case kind_parallel_planes:
      return msg_parallel_planes;
    case kind_constant_z:
      return msg_constant_z;
    case kind_radial:
      return msg_radial;
    case kind_spiral:
      return msg_spiral;
    case kind_rough:
      // The cast relies on code 104 coming only from a K_3DROUGHOP. A set rough_pattern means
      // zig-zag, the same test that rough_rows makes.
      return static_cast<const K_3DROUGHOP&>(op).rough_pattern ? msg_rough_zig_zag : msg_rough_spiral;
    case kind_drive_curve:
      return msg_single_drive_curve;
    case kind_single_surface:
      return msg_single_surface;
    case kind_remachining:
      return msg_remachining;
    default:
      return 0;
  }
}

// The kind code names the host class, so the casts below see the object as what it is.
Listing operation_listing(const K_OPERATION& op) {
  Listing rows;
  // Goes first, so that the ten common rows keep their positions in every listing; a roughing
  // operation ends up with 19 rows.
  common_rows(op, rows);
  // Each case must name the class that belongs to its code: static_cast checks nothing at run
  // time, and a wrong pair would read the fields of another layout. A new kind needs its name in
  // operation_name_message as well.
  switch (op.kind_code()) {
    case kind_parallel_planes:
      parallel_planes_rows(static_cast<const K_PPLANEOP&>(op), rows);
      break;
    case kind_constant_z:
      constant_z_rows(static_cast<const K_CONSTANTZOP&>(op), rows);
      break;
    case kind_radial:
      radial_rows(static_cast<const K_RADIALOP&>(op), rows);
      break;
    case kind_spiral:
      spiral_rows(static_cast<const K_SPIRALOP&>(op), rows);
      break;
    case kind_rough:
      rough_rows(static_cast<const K_3DROUGHOP&>(op), rows);
      break;
    case kind_single_surface:
      single_surface_rows(static_cast<const K_SINGLESURFOP&>(op), rows);
      break;
    default:
      break;  // drive curve, remachining and unknown kinds: the common rows only
  }
  return rows;
}
