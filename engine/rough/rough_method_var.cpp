/*
 * Both makers go through start(), which creates the record, scales the box and fills in the
 * settings common to both kinds, and then add the fields of their own kind. Nothing is checked
 * here: the box is dereferenced at once, so it must not be null, and the numbers are taken as they
 * come. The record is allocated with new and returned to the caller.
 */
#include "engine/rough/rough_method_var.hpp"

namespace {

// Lengths are multiplied by the scale while directions, flags and the style go in as given: at
// scale 25.4 a step over of 0.1 is stored as 2.54.
kez_rough_mthd_var* start(kez_box* box, double min_rough_all, double step_over,
                          double z_step_over, double clearance_pln, double feed_distance,
                          std::int16_t mach_dir, std::int16_t triangles_flipped,
                          std::int16_t island_at_top, double min_stepfor, double ftol,
                          std::int16_t milling_style, double scale) {
  // Fields that neither this function nor a maker assigns keep what this initialisation gives
  // them, such as stroke_angle in a spiral record.
  kez_rough_mthd_var* r = new kez_rough_mthd_var();
  box->scale(scale);
  // The record holds the caller's pointer and no copy, so a later change to the box shows through
  // every record made on it.
  r->box = box;
  r->scale_factor = scale;
  r->min_rough_all = min_rough_all * scale;
  r->step_over = step_over * scale;
  r->z_step_over = z_step_over * scale;
  r->clearance_pln = clearance_pln * scale;
  r->feed_distance = feed_distance * scale;
  r->mach_dir = mach_dir;
  r->triangles_flipped = triangles_flipped;
  r->island_at_top = island_at_top;
  r->min_stepfor = min_stepfor * scale;
  // The tolerance is a length too, and scaling it keeps its proportion to the part.
  r->ftol = ftol * scale;
  r->milling_style = milling_style;
  // Copies the value already scaled, so this has to follow the assignment of z_step_over.
  r->current_z_step = r->z_step_over;
  return r;
}

}  // namespace

kez_rough_mthd_var* make_rough_spiral_method_var(kez_box* box, double min_rough_all,
                                                 double step_over, double z_step_over,
                                                 double clearance_pln, double feed_distance,
                                                 std::int16_t mach_dir,
                                                 std::int16_t triangles_flipped,
                                                 std::int16_t island_at_top, double min_stepfor,
                                                 double ftol, std::int16_t milling_style,
                                                 std::int16_t island_offset, double scale) {
  kez_rough_mthd_var* r =
      start(box, min_rough_all, step_over, z_step_over, clearance_pln, feed_distance, mach_dir,
            triangles_flipped, island_at_top, min_stepfor, ftol, milling_style, scale);
  // Stored without the scale, unlike the lengths above.
  r->island_offset = island_offset;
  return r;
}

kez_rough_mthd_var* make_rough_zigzag_method_var(kez_box* box, double min_rough_all,
                                                 double step_over, double z_step_over,
                                                 double clearance_pln, double feed_distance,
                                                 std::int16_t mach_dir,
                                                 std::int16_t triangles_flipped,
                                                 std::int16_t island_at_top,
                                                 std::int16_t profile_cut, double stroke_angle,
                                                 std::int16_t zig_zag, double min_stepfor,
                                                 double ftol, std::int16_t milling_style,
                                                 double scale) {
  kez_rough_mthd_var* r =
      start(box, min_rough_all, step_over, z_step_over, clearance_pln, feed_distance, mach_dir,
            triangles_flipped, island_at_top, min_stepfor, ftol, milling_style, scale);
  r->profile_cut = profile_cut;
  // An angle does not change with the unit: 45 stays 45 at any scale.
  r->stroke_angle = stroke_angle;
  r->zig_zag = zig_zag;
  return r;
}
