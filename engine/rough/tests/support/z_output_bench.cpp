/*
 * Sets up a plate-and-block model, a ball cutter with its waterline record and a boundary
 * rectangle for turning passes into toolpaths, and flattens finished toolpaths into plain points
 * to compare. A test wraps squares as passes and hands output() to the code it drives. The bench
 * must outlive that output, which holds pointers into it.
 */
#include "engine/rough/tests/support/z_output_bench.hpp"

#include "engine/core/toolpath.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/toolpath_wrapper.hpp"

namespace {

std::vector<std::vector<test_triangle>> plate_with_block() {
  return {box_triangles({0, 0, 0}, {60, 60, 1}), box_triangles({25, 0, 1}, {35, 60, 10})};
}

}  // namespace

z_output_bench::z_output_bench(double x0, double y0, double x1, double y1)
    : model_(plate_with_block(), 5.0, 1.0),
      tools_(kez_box(fm_position(60, 60, 10), fm_position(0, 0, 0)), finish_cutter::ball, clearance) {
  tool& cutter = *tools_.cutter;
  // The tools were built from the box alone, so the cutter takes the grid's origin and cell size
  // here.
  cutter.grid_origin_x = model_.grid()->origin.x;
  cutter.grid_origin_y = model_.grid()->origin.y;
  cutter.cell_size = model_.grid()->cell_size;
  boundary_ = make_profile({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
  reset_z_pass_output();
}

z_output_bench::~z_output_bench() { delete boundary_; }

kez_toolpath_wrapper* square_pass(double x0, double y0, double side, double z, int order, int level, int island) {
  kez_profile* contour = make_profile(square_points(x0, y0, side, z));
  contour->side = island ? 0 : 1;
  return new kez_toolpath_wrapper(contour, order, level, island);
}

std::vector<fm_position> toolpath_points(const fm_toolpath& toolpath) {
  std::vector<fm_position> out;
  for (int s = 0; s < toolpath.segment_count(); ++s)
    for (int i = 0; i < toolpath.segment_at(s)->count(); ++i) out.push_back(toolpath.segment_at(s)->at(i)->position);
  return out;
}

std::vector<std::vector<fm_position>> cutting_segments(const fm_toolpath& toolpath) {
  std::vector<std::vector<fm_position>> out;
  for (int s = 0; s < toolpath.segment_count(); ++s) {
    const toolpath_seg* segment = toolpath.segment_at(s);
    // The count is tested first because an empty segment has no first point; that point's class
    // alone decides for the whole segment.
    if (segment->count() == 0 || segment->at(0)->point_class() != kez_class_cut) continue;
    out.emplace_back();
    for (int i = 0; i < segment->count(); ++i) out.back().push_back(segment->at(i)->position);
  }
  return out;
}
