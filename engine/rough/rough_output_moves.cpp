/*
 * These helpers append classed points to segments and reclassify points already output. The last
 * output point ties regions together: mark_region_end gives it class 5 in expectation of a
 * retract, and keep_link_segment turns it back to class 0 when the link is dropped. A region's end
 * must therefore be marked before the link to the next one is decided.
 */
#include "engine/rough/rough_output_moves.hpp"

#include "engine/rough/rough_toolpath_points.hpp"

void add_start_move(const kez_rough_mthd_var* rough, toolpath_seg* segment) {
  append_toolpath_point({rough->start_x, rough->start_y, rough->start_z}, kez_class_over_start, segment);
}

void number_region_segment(int r, int i, toolpath_seg* segment) {
  // At r = 3, region 0 gives 3 and region 2 gives 4; level 0 has no level before it, so its first
  // region takes 1.
  const int number = i > 0 ? r + 1 : (r == 0 ? 1 : r);
  segment->pass_number = static_cast<std::int16_t>(number);
}

void add_lift_moves(const fm_position& point, const kez_rough_mthd_var* rough, toolpath_seg* segment) {
  append_toolpath_point({point.x, point.y, point.z + rough->feed_distance}, kez_class_retract, segment);
  // The clearance plane is an absolute z, whereas the feed distance above is added to the point's
  // own z.
  append_toolpath_point({point.x, point.y, rough->clearance_pln}, kez_class_clearance, segment);
}

void keep_link_segment(int keep, fm_toolpath* toolpath, kez_cutter_tip* last_output, toolpath_seg** segment) {
  if (keep != 0) {
    toolpath->add_segment(*segment);
    return;
  }
  (*segment)->free_points();
  delete *segment;
  *segment = nullptr;
  if (last_output != nullptr) last_output->set_point_class(kez_class_cut);
}

void mark_region_end(toolpath_seg* last, kez_cutter_tip** last_output) {
  if (last == nullptr || last->count() == 0) return;
  kez_cutter_tip* end = last->at(last->count() - 1);
  end->set_point_class(kez_class_before_retract);
  *last_output = end;
}

void add_closing_move(int levels, const fm_position& current, const kez_rough_mthd_var* rough, fm_toolpath* toolpath) {
  if (levels == 0) return;
  auto* closing = new toolpath_seg();
  closing->pass_number = static_cast<std::int16_t>(levels);
  add_lift_moves(current, rough, closing);
  toolpath->add_segment(closing);
}

toolpath_seg* new_pass_segment(int r) {
  auto* segment = new toolpath_seg();
  segment->pass_number = static_cast<std::int16_t>(r + 1);
  return segment;
}
