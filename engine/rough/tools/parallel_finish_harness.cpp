// Measures parallel finishing on an STL mesh: reads a binary or ASCII STL into the engine's
// model, runs the parallel method with a ball, flat, bull-nose or taper cutter through the engine
// entries, and prints the time, the toolpath's points and segments and the strokes; with --gouge
// also how deep the toolpath cuts into the mesh (the tests' gouge check). A development tool.
//
//   carvex_parallel_finish MESH.stl [--cutter ball|flat|bull|taper] [--diameter D]
//       [--corner R] [--length L] [--angle-taper A] [--step S] [--angle DEG] [--tol T]
//       [--stock A] [--thinning T] [--cell C] [--box X0 Y0 X1 Y1] [--threads N] [--out FILE]
//       [--gouge]
//
// Lengths in millimetres: --corner the bull-nose's corner radius, --length and --angle-taper the
// taper's frustum length and half-angle in degrees, --stock the allowance left on every side (the
// gouge figures hold the path to the tool grown by it), --thinning the thinning tolerance (the
// engine's own unless given; the frame passes its configuration's). The boundary is the model's
// XY box unless --box gives one; the toolpath starts at the box's low corner 10 above the model.
// --threads sets how many threads cut the strokes (1: all on the calling thread; by default
// CARVEX_THREADS or the machine's cores).
// --out writes "x y z class pass" per point.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/stroke_workers.hpp"
#include "engine/rough/tests/support/parallel_finish_run.hpp"
#include "engine/rough/tools/harness_command_line.hpp"
#include "engine/rough/tools/harness_report.hpp"

namespace {

struct run_options {
  std::string cutter = "ball";
  parallel_finish_settings settings;
  double cell = 10.0;
  int threads = 0;  // 0: the engine's default
  std::string out;
  bool gouge = false;
};

std::vector<harness_option> option_table(run_options& o) {
  parallel_finish_settings& s = o.settings;
  return {
      {"--cutter", "ball|flat|bull|taper", "cutter shape", &o.cutter, {"ball", "flat", "bull", "taper"}},
      {"--diameter", "D", "cutter diameter", &s.diameter},
      {"--corner", "R", "corner radius of a bull-nose cutter", &s.corner},
      {"--length", "L", "frustum length of a taper cutter", &s.frustum_length},
      {"--angle-taper", "A", "half-angle of a taper cutter", &s.taper_angle},
      {"--step", "S", "step over", &s.step_over},
      {"--angle", "DEG", "stroke angle", &s.stroke_angle},
      {"--tol", "T", "chord tolerance", &s.tolerance},
      {"--stock", "A", "allowance left on every side", &s.stock},
      {"--thinning", "T", "thinning tolerance (negative: the engine's own)", &s.thinning},
      {"--cell", "C", "grid cell size", &o.cell},
      {"--box", "X0 Y0 X1 Y1", "boundary rectangle (the model's XY box)", std::span<double>(s.box), {}, &s.box_given},
      {"--threads", "N", "threads that cut the strokes (1: the calling thread alone)", &o.threads},
      {"--out", "FILE", "write the toolpath, one point a line: x y z class pass", &o.out},
      {"--gouge", "", "how deep the toolpath cuts into the mesh", &o.gouge},
  };
}

finish_cutter cutter_of(const std::string& name) {
  for (const finish_cutter c : {finish_cutter::flat, finish_cutter::bull_nose, finish_cutter::taper})
    if (name == cutter_name(c)) return c;
  return finish_cutter::ball;
}

void print_gouges(const harness_mesh& mesh, const run_options& o, const fm_toolpath& tp) {
  print_gouge_figures(mesh, checked_shape(o.settings), checked_options(o.settings), tp);
}

}  // namespace

int main(int argc, char** argv) {
  run_options o;
  const std::vector<harness_option> options = option_table(o);
  harness_mesh mesh;
  if (const int refused = start_harness(argc, argv, options, mesh)) return refused;
  o.settings.cutter = cutter_of(o.cutter);
  if (o.threads < 0 || o.threads > 9999) {
    std::fprintf(stderr, "--threads wants a whole number from 1 to 9999\n");
    return 2;
  }
  set_stroke_thread_count(o.threads);
  const kez_box model_box = harness_mesh_box(mesh);
  int added = 0;
  fm_grid* grid = build_harness_model(mesh, o.cell, &added);
  if (grid == nullptr) {
    std::fprintf(stderr, "cannot make the grid\n");
    return 1;
  }
  const parallel_finish_run run = run_parallel_finish(grid, model_box, o.settings);
  if (run.toolpath == nullptr) {
    std::fprintf(stderr, "%s\n", run.error.c_str());
    return 1;
  }
  const parallel_finish_settings& s = o.settings;
  std::printf("triangles %zu (in the model %d)\n", mesh.triangles.size(), added);
  std::printf("cutter %s diameter %.3f, step over %.3f, angle %.1f, tolerance %.4f\n", o.cutter.c_str(), s.diameter,
              s.step_over, s.stroke_angle, s.tolerance);
  std::printf("threads %d\n", stroke_thread_count());
  harness_figures figures = toolpath_figures(run.toolpath);
  figures.seconds = run.seconds;
  figures.strokes = run.strokes;
  print_harness_figures(figures, false);
  std::printf("locations per second %.0f\n", run.seconds > 0 ? figures.points / run.seconds : 0.0);
  if (o.gouge) print_gouges(mesh, o, *run.toolpath);
  std::string error;
  if (!o.out.empty() && !write_harness_toolpath(run.toolpath, o.out.c_str(), error))
    std::fprintf(stderr, "%s\n", error.c_str());
  release_toolpath(run.toolpath);
  delete grid;
  return 0;
}
