// Measures the z-level methods on an STL mesh: spiral and zig-zag roughing, waterline finishing
// and rest machining run through the engine's entries, and the harness prints the total time,
// the number of levels and the time per level (from the engine's level lines), and the moves.
// A development tool.
//
//   carvex_roughing MESH.stl [--method spiral|zigzag|waterline|rest] [options]
//
// Lengths in millimetres, angles in degrees. The stock is the model's box unless --stock gives
// one. The model's faces (which rest machining reads) are the numbers after "endfacet" of an
// ASCII file, or with --face-angle the groups of triangles joined across edges whose normals
// differ by less than the angle. --out writes the toolpath, one point a line: x y z class pass.
// --gouge adds how deep the toolpath reaches into the mesh (the tests' move check: the cutter grown
// sideways by the allowance, the tolerance --tol; for waterline grown on every side, with side
// contact, as its tests check it).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tools/harness_command_line.hpp"
#include "engine/rough/tools/harness_methods.hpp"
#include "engine/rough/tools/harness_report.hpp"

namespace {

struct run_options {
  harness_settings settings;
  double face_angle = 0.0;
  bool face_angle_given = false, per_level = false, no_clearing = false, gouge = false;
  std::string out;
};

std::vector<harness_option> option_table(run_options& o) {
  harness_settings& s = o.settings;
  return {
      {"--method", "spiral|zigzag|waterline|rest", "what to run", &s.method, {"spiral", "zigzag", "waterline", "rest"}},
      {"--cutter", "ball|flat|bull|taper", "cutter shape", &s.cutter, {"ball", "flat", "bull", "taper"}},
      {"--diameter", "D", "cutter diameter", &s.diameter},
      {"--corner", "R", "corner radius of a bull-nose cutter", &s.corner},
      {"--frustum", "L", "frustum length of a taper cutter", &s.frustum},
      {"--taper-angle", "A", "half-angle of a taper cutter", &s.taper_angle},
      {"--shank", "L", "shank length", &s.shank},
      {"--step", "S", "step over", &s.step},
      {"--z-step", "Z", "z step over (roughing)", &s.z_step},
      {"--allowance", "A", "allowance left on the part", &s.allowance},
      {"--angle", "A", "stroke angle (zig-zag)", &s.angle},
      {"--tol", "T", "tolerance", &s.tol},
      {"--ramp", "A", "ramp entry at this angle (0: plunge entries)", &s.ramp},
      {"--flipped", "", "the mesh's normals point into the material", &s.flipped},
      {"--no-clearing", "", "levels only: slice and stack, cut nothing", &o.no_clearing},
      {"--level-step", "S", "level step (waterline)", &s.level_step},
      {"--scallop", "H", "scallop height (waterline)", &s.scallop},
      {"--order", "level|depth", "pass order (waterline)", &s.order, {"level", "depth"}},
      {"--transition", "N", "transition between passes (waterline)", &s.transition},
      {"--previous-diameter", "D", "the previous cutter (rest machining)", &s.previous_diameter},
      {"--rest-diameter", "D", "the rest cutter (rest machining)", &s.rest_diameter},
      {"--style", "N", "0 along, 1 across, 2 and 3 pencil (rest machining)", &s.style},
      {"--rest-step", "S", "step between passes (rest machining)", &s.rest_step},
      {"--face-angle", "A", "faces from edges whose normals differ by less", &o.face_angle, {}, &o.face_angle_given},
      {"--cell", "C", "grid cell size", &s.cell},
      {"--stock", "X0 Y0 Z0 X1 Y1 Z1", "stock box (the model's box)", std::span<double>(s.stock), {}, &s.stock_given},
      {"--levels", "", "print every level's time", &o.per_level},
      {"--out", "FILE", "write the toolpath", &o.out},
      {"--gouge", "", "how deep the toolpath reaches into the mesh", &o.gouge},
  };
}

harness_method method_named(const std::string& name) {
  if (name == "zigzag") return run_zigzag_roughing;
  if (name == "waterline") return run_waterline;
  if (name == "rest") return run_rest_machining;
  return run_spiral_roughing;
}

kez_box stock_box(const harness_settings& s, const kez_box& model_box) {
  if (!s.stock_given) return model_box;
  return kez_box(fm_position(s.stock[3], s.stock[4], s.stock[5]), fm_position(s.stock[0], s.stock[1], s.stock[2]));
}

gouge_cutter checked_shape(const harness_settings& s) {
  if (s.cutter == "ball") return gouge_cutter::ball(s.diameter);
  if (s.cutter == "bull") return gouge_cutter::bull_nose(s.diameter, s.corner);
  if (s.cutter == "taper") return gouge_cutter::taper(s.diameter, s.frustum, s.taper_angle);
  return gouge_cutter::flat(s.diameter);
}

void print_gouges(const harness_mesh& mesh, const harness_settings& s, const fm_toolpath& toolpath) {
  gouge_options options;
  options.tolerance = s.tol;
  options.allowance = s.allowance;
  options.growth = allowance_growth::sideways;
  print_gouge_figures(mesh, checked_shape(s), options, toolpath);
}

}  // namespace

int main(int argc, char** argv) {
  run_options o;
  const std::vector<harness_option> options = option_table(o);
  harness_model model;
  if (const int refused = start_harness(argc, argv, options, model.mesh)) return refused;
  o.settings.clearing = !o.no_clearing;
  o.settings.gouge = o.gouge;  // waterline checks its toolpath itself
  if (o.face_angle_given) group_faces_by_angle(model.mesh, o.face_angle);
  timing_frame frame;
  frame.messages.set(16, "level %d");
  // Waterline shows one line per pass; the frame keeps a level open over its passes.
  frame.messages.set(17, o.settings.method == "waterline" ? "level %d pass %d" : "contour %d %d");
  model.box = harness_mesh_box(model.mesh);
  model.stock = stock_box(o.settings, model.box);
  int added = 0;
  model.grid = build_harness_model(model.mesh, o.settings.cell, &added);
  if (model.grid == nullptr) {
    std::fprintf(stderr, "cannot make the grid\n");
    return 1;
  }
  std::printf("triangles %zu (in the model %d), faces %d\n", model.mesh.triangles.size(), added, model.mesh.face_count);
  std::printf("stock %.3f %.3f %.3f to %.3f %.3f %.3f\n", model.stock.min_x, model.stock.min_y, model.stock.min_z,
              model.stock.max_x, model.stock.max_y, model.stock.max_z);

  std::string error;
  fm_toolpath* toolpath = nullptr;
  const auto started = std::chrono::steady_clock::now();
  const std::string refused = method_named(o.settings.method)(o.settings, model, &toolpath);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!refused.empty()) {
    std::fprintf(stderr, "%s\n", refused.c_str());
    return 1;
  }
  harness_figures figures = toolpath_figures(toolpath);
  figures.seconds = seconds;
  figures.level_seconds = frame.level_seconds();
  figures.contours = frame.contours;
  print_harness_figures(figures, o.per_level);
  if (o.gouge && toolpath != nullptr && o.settings.method != "waterline") print_gouges(model.mesh, o.settings, *toolpath);
  if (!o.out.empty() && !write_harness_toolpath(toolpath, o.out.c_str(), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (toolpath != nullptr) toolpath->free_segments();
  delete toolpath;
  delete model.grid;
  return 0;
}
