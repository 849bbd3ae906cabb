// Waterline finishing in the roughing harness, through the engine's constant Z entries, with the
// loops it cut per level.
#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/core/tolerances.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"
#include "engine/rough/tools/harness_methods.hpp"
#include "engine/rough/tools/harness_report.hpp"

namespace {

// A name that matches none of the three gives the flat cutter.
finish_cutter cutter_shape(const std::string& name) {
  if (name == "ball") return finish_cutter::ball;
  if (name == "bull") return finish_cutter::bull_nose;
  if (name == "taper") return finish_cutter::taper;
  return finish_cutter::flat;
}

waterline_settings waterline_from(const harness_settings& s, const kez_box& stock) {
  waterline_settings w;
  w.cutter = cutter_shape(s.cutter);
  w.diameter = s.diameter;
  w.corner = s.corner;
  w.frustum_length = s.frustum;
  w.taper_angle = s.taper_angle;
  w.shank = s.shank;
  w.level_step = s.level_step;
  w.tolerance = s.tol;
  // Here stock means the allowance left on the part, not the stock box passed as the parameter.
  w.stock = s.allowance;
  w.scallop = s.scallop;
  w.transition = s.transition;
  // Only the exact word "depth" selects depth first; any other text means level by level.
  w.depth_first = s.order == "depth" ? 1 : 0;
  w.flipped = s.flipped;
  // The height range always comes from the stock box, which is the model's own box by default. The
  // XY boundary below is set only when the user gave a stock.
  w.z_given = true;
  w.min_z = stock.min_z;
  w.max_z = stock.max_z;
  if (s.stock_given) {
    w.boundary_given = true;
    w.boundary[0] = stock.min_x, w.boundary[1] = stock.min_y, w.boundary[2] = stock.max_x, w.boundary[3] = stock.max_y;
  }
  return w;
}

// The passes (segments that start with a cutting move) of each level, by pass number.
void print_loops_per_level(const fm_toolpath* toolpath) {
  std::map<int, int> loops;
  for (int i = 0; toolpath != nullptr && i < toolpath->segment_count(); ++i) {
    const toolpath_seg* segment = toolpath->segment_at(i);
    // The count is tested first, so at(0) is not asked of an empty segment. Segments that open
    // with another kind of move are not counted as loops.
    if (segment->count() > 0 && segment->at(0)->point_class() == kez_class_cut) ++loops[segment->pass_number];
  }
  // Without this, begin() below would have no element to read and the mean would divide by zero.
  if (loops.empty()) return;
  int least = loops.begin()->second, most = least, all = 0;
  // Levels with 1, 3 and 2 loops give mean 2.00, least 1, most 3. A level without loops has no
  // entry in the map, so it neither lowers the mean nor makes the least 0.
  for (const auto& [level, count] : loops) least = std::min(least, count), most = std::max(most, count), all += count;
  std::printf("loops per level: mean %.2f, least %d, most %d (%zu levels with loops)\n",
              static_cast<double>(all) / static_cast<double>(loops.size()), least, most, loops.size());
}

}  // namespace

std::string run_waterline(const harness_settings& s, harness_model& model, fm_toolpath** out) {
  const waterline_settings w = waterline_from(s, model.stock);
  std::printf("waterline, %s cutter diameter %.3f, level step %.3f, tolerance %.3f, allowance %.3f, %s first%s\n",
              s.cutter.c_str(), s.diameter, s.level_step, s.tol, s.allowance, w.depth_first ? "depth" : "level",
              w.scallop >= kez_zero_length ? ", cusp control" : "");
  const waterline_result run = run_waterline_road(model.grid, model.box, w);
  *out = run.toolpath;
  // Tested after *out is set, so a toolpath that comes with an error still reaches the caller, who
  // has to release it.
  if (!run.error.empty()) return run.error;
  print_loops_per_level(run.toolpath);
  if (s.gouge && run.toolpath != nullptr) {
    // Shape and options both come from w, so the check uses the settings the run was made with.
    gouge_options options = waterline_check_options(w);
    options.side_contact = true;  // the passes meet the walls with the cutter's side
    print_gouge_figures(model.mesh, waterline_shape(w), options, *run.toolpath);
  }
  return "";
}
