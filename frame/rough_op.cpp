/*
 * Turns a roughing operation into the engine's inputs and its host record. The pattern flag
 * decides everything downstream: setup_rough_method builds a zig-zag or a spiral record and
 * generate_rough_toolpath picks the matching engine entry, so the flag must not change between the
 * two calls. setup_rough_boundary supplies the stock contour used in that run. The shared
 * RoughValues carries dialog entries from one operation to the next, and exchange_advanced_values
 * copies the advanced ones in or out.
 */
#include "frame/rough_op.hpp"

#include "common/units.hpp"
#include "engine/core/box.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "platform/host/host_api.hpp"

namespace {

RoughValues values;

}  // namespace

RoughValues& rough_values() { return values; }

double clamped_ramp_angle(double degrees) {
  if (degrees < 0) return 0;
  if (degrees > 90) return 90;
  return degrees;
}

RoughMethod::RoughMethod() {
  transition = 0;
  // Lengths here are in metres, so this is a stock allowance of 0.1 mm.
  stock_thickness = 0.0001;
  lead_kind = 0;
}

void RoughMethod::reset() {
  reset_operation(*this, values.advanced, op_rough);
  // The roughing values follow reset_operation so that its general ones cannot replace them.
  transition = 0;
  stock_thickness = 0.0001;
  stroke_angle = 0;
  tool = nullptr;
  pick_z_range = 0;
  rough_pattern = 1;
  mach_dir = 1;
  milling_style = 1;
  profile_cut = 1;
  one_way = 0;
  spare_flag = 1;
  island_offset = 1;
  triangles_flipped = 0;
  // The same choice that RoughValues starts with, so a reset dialog and a first one agree.
  values.advanced.transition_choice = 2;
}

// The first call loads the shared values from the operation and returns 0; later calls go the
// other way and return 1. The pattern choice is only loaded: the second half does not write it
// back to rough_pattern.
int16_t RoughMethod::exchange_advanced_values() {
  AdvancedValues& a = values.advanced;
  if (!values_loaded(op_rough)) {
    take_advanced_lengths(*this, a);
    // Overrides the stock thickness after the general lengths were taken, with the fixed 0.1 mm
    // expressed in the user's units.
    a.stock_thickness = convert_from_meter(0.0001);
    values.spare_flag = spare_flag;
    values.triangles_flipped = triangles_flipped;
    values.profile_cut = profile_cut;
    values.island_offset = island_offset;
    // The flag and the radio number differ: pattern 1, zig-zag, is choice 2, and pattern 0,
    // spiral, is choice 1.
    values.pattern_choice = rough_pattern == 1 ? 2 : 1;
    values_loaded(op_rough) = 1;
    return 0;
  }
  apply_advanced_lengths(*this, a);
  spare_flag = values.spare_flag;
  triangles_flipped = values.triangles_flipped;
  profile_cut = values.profile_cut;
  island_offset = values.island_offset;
  lead_kind = lead_kind_of_choice(a.lead_choice);
  transition = transition_of_choice(a.transition_choice, 1);
  return 1;
}

// Sets the entry, thinning, ramp and start parameters by number and then calls the method entry of
// the chosen pattern. Lengths are passed in millimetres, the ramp angle in degrees as it is
// stored.
int16_t RoughMethod::setup_rough_method(const ToolShape*, kez_rough_mthd_var** out) {
  kez_box* box = engine_box(*this);
  kez_set_param_by_id(kez_number_rough_entry_type, lead_kind);
  kez_set_param_by_id(kez_number_thinning_tol, in_millimetres(thinning_tolerance));
  kez_set_param_by_id(kez_number_ramp_angle, ramp_angle);
  kez_set_param_by_id(kez_number_mcx_entry_from_outside, 0);
  set_start_parameters(*this);
  safety_distance += step_over;
  // Read after the z step was added: a safety distance of 5 mm and a z step of 2 mm give a feed
  // distance of 7 mm.
  const double feed_distance = in_millimetres(safety_distance);
  const double chordal = in_millimetres(op_chordal_tolerance());
  OperationContext& c = operation_context();
  if (!box) return 0;
  // The zig-zag entry takes the profile cut, the stroke angle in degrees and a both-ways flag,
  // which is one_way inverted. The spiral entry has none of these and takes the island offset
  // instead.
  if (rough_pattern == 1) {
    if (!c.rough_zigzag_method) return 0;
    return int16_t(c.rough_zigzag_method(box, in_millimetres(stock_thickness), in_millimetres(xy_step_over),
                                         in_millimetres(step_over), in_millimetres(clearance_z), feed_distance,
                                         mach_dir, triangles_flipped, triangles_flipped, profile_cut,
                                         stroke_angle * radians_to_degrees, one_way == 0 ? 1 : 0, chordal, chordal,
                                         milling_style, 1.0, out));
  }
  if (!c.rough_spiral_method) return 0;
  return int16_t(c.rough_spiral_method(box, in_millimetres(stock_thickness), in_millimetres(xy_step_over),
                                       in_millimetres(step_over), in_millimetres(clearance_z), feed_distance, mach_dir,
                                       triangles_flipped, triangles_flipped, chordal, chordal, milling_style,
                                       island_offset, 1.0, out));
}

int16_t RoughMethod::setup_rough_boundary(kez_wire** out) {
  if (use_boundary) {
    install_boundary(&boundary, *this);
  } else {
    // Grows the rectangle on every side: x from 0 to 0.1 with a thickness of 0.0001 becomes
    // -0.0001 to 0.1001.
    const double t = stock_thickness;  // the operation's own box stays as it is
    install_limit_rectangle(K_POINT{box_min.x - t, box_min.y - t, box_min.z - t},
                            K_POINT{box_max.x + t, box_max.y + t, box_max.z + t});
  }
  OperationContext& c = operation_context();
  // The contour call takes no points as arguments, so the boundary or rectangle has to be
  // installed before it. Its result is reduced to 1 or 0.
  return c.profile_from_points && c.profile_from_points(1.0, out) ? 1 : 0;
}

int16_t RoughMethod::generate_rough_toolpath(kez_wire* stock, fm_grid* grid, ::tool* cutter,
                                             kez_rough_mthd_var* record, MCX_Lin_List* flat_lands,
                                             MCX_Lin_List* drills, fm_toolpath** out) const {
  OperationContext& c = operation_context();
  // Both entries share one signature, so a single call below serves either pattern. An entry that
  // is not installed gives 0.
  const OperationContext::RoughEntry entry = rough_pattern == 1 ? c.rough_zigzag_toolpath : c.rough_spiral_toolpath;
  if (!entry) return 0;
  return int16_t(
      entry(stock, in_millimetres(min_z), in_millimetres(max_z), grid, cutter, flat_lands, record, drills, out));
}

int16_t RoughMethod::create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) {
  auto* host_op = new (std::nothrow) K_3DROUGHOP;
  if (!host_op) return 0;
  // Assigned ahead of fill_host_operation, since that call reads from this operation.
  high_limit = 999999.0;
  fill_host_operation(*host_op, *this, op_rough, msg_3d_roughing);
  host_op->xy_step_over = xy_step_over;
  host_op->min_z = min_z;
  host_op->max_z = max_z;
  host_op->stroke_angle = stroke_angle;
  host_op->rough_pattern = rough_pattern;
  host_op->one_way = one_way;
  host_op->pick_z_range = pick_z_range;
  host_op->profile_cut = profile_cut;
  host_op->mach_dir = mach_dir;
  host_op->milling_style = milling_style;
  host_op->triangles_flipped = triangles_flipped;
  host_op->island_offset = island_offset;
  host_op->triangles_flipped_copy = triangles_flipped;
  return store_machining(host_op, msg_3d_roughing, shape, path, id);
}
