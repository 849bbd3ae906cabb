// Measures parallel finishing on an STL mesh: reads a binary or ASCII STL into the engine's
// model, runs the parallel method with a ball or flat cutter through the engine entries, and
// prints the time, the toolpath's points and segments and the strokes. A development tool.
//
//   carvex_parallel_finish MESH.stl [--cutter ball|flat] [--diameter D] [--step S] [--angle DEG]
//       [--tol T] [--cell C] [--box X0 Y0 X1 Y1] [--out FILE]
//
// Lengths in millimetres. The boundary is the model's XY box unless --box gives one. --out writes
// "x y z class pass" per point.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/boundary_entries.hpp"
#include "engine/rough/driver_entries.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/generation_entries.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/tools/harness_command_line.hpp"
#include "engine/rough/tools/harness_report.hpp"

namespace {

class rectangle_points final : public boundary_point_source {
 public:
  rectangle_points(double x0, double y0, double x1, double y1)
      : p_{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}} {}
  std::int16_t point_count(int* count) override {
    *count = 5;
    return 1;
  }
  std::int16_t point(int i, double p[3]) override {
    if (i < 0 || i > 4) return 0;
    p[0] = p_[i][0], p[1] = p_[i][1], p[2] = 0.0;
    return 1;
  }

 private:
  double p_[5][2];
};

struct settings {
  std::string cutter = "ball";
  double diameter = 6.0, step = 1.0, angle = 0.0, tol = 0.01, cell = 10.0;
  bool box_given = false;
  double box[4] = {0, 0, 0, 0};
  std::string out;
};

std::vector<harness_option> option_table(settings& s) {
  return {
      {"--cutter", "ball|flat", "cutter shape", &s.cutter, {"ball", "flat"}},
      {"--diameter", "D", "cutter diameter", &s.diameter},
      {"--step", "S", "step over", &s.step},
      {"--angle", "DEG", "stroke angle", &s.angle},
      {"--tol", "T", "chord tolerance", &s.tol},
      {"--cell", "C", "grid cell size", &s.cell},
      {"--box", "X0 Y0 X1 Y1", "boundary rectangle (the model's XY box)", std::span<double>(s.box), {}, &s.box_given},
      {"--out", "FILE", "write the toolpath, one point a line: x y z class pass", &s.out},
  };
}

}  // namespace

int main(int argc, char** argv) {
  settings s;
  const std::vector<harness_option> options = option_table(s);
  harness_mesh mesh;
  if (const int refused = start_harness(argc, argv, options, mesh)) return refused;
  std::string error;

  timing_frame frame;
  frame.messages.set(11, "stroke %d");
  kez_box model_box = harness_mesh_box(mesh);
  int added = 0;
  fm_grid* grid = build_harness_model(mesh, s.cell, &added);
  if (grid == nullptr) {
    std::fprintf(stderr, "cannot make the grid\n");
    return 1;
  }
  const double x0 = s.box_given ? s.box[0] : model_box.min_x, y0 = s.box_given ? s.box[1] : model_box.min_y;
  const double x1 = s.box_given ? s.box[2] : model_box.max_x, y1 = s.box_given ? s.box[3] : model_box.max_y;
  rectangle_points hooks(x0, y0, x1, y1);
  install_boundary_point_source(&hooks);
  kez_param_set_double(&kez_params().start_x, x0);
  kez_param_set_double(&kez_params().start_y, y0);

  kez_lead lead;
  method_var* record = nullptr;
  kez_wire* boundary = nullptr;
  driver* pattern = nullptr;
  if (kez_set_parallel_method_var(&model_box, &lead, model_box.max_z + 10, 2, s.tol, s.step, s.angle, 0.05, 0, 1, 1,
                                  0, 0, model_box.min_z - 1, 1, 0, 1, &record) == 0 ||
      kez_profile_from_points(1.0, &boundary) == 0 ||
      kez_create_parallel_driver(record, boundary, s.diameter, &pattern) == 0) {
    std::fprintf(stderr, "the parallel method refused the settings\n");
    return 1;
  }
  tool* cutter = s.cutter == "ball"
                     ? make_ball_tool(s.diameter, 50, record->clearance_pln, record->feed_distance, 0, 0, 1)
                     : (kez_clearance_z = record->clearance_pln,
                        make_flat_tool(s.diameter, 50, record->clearance_pln, record->feed_distance, 0, 0, 1));
  if (cutter == nullptr) {
    std::fprintf(stderr, "the cutter sizes were refused\n");
    return 1;
  }
  cutter->check_clearance = record->check_clearance;
  cutter->min_z = record->min_z;

  fm_toolpath* tp = nullptr;
  const auto started = std::chrono::steady_clock::now();
  const int made = kez_gen_drive_path_toolpath(grid, cutter, pattern, record, &tp);
  harness_figures figures = toolpath_figures(tp);
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  figures.strokes = frame.strokes;
  if (made == 0) {
    std::fprintf(stderr, "no toolpath\n");
    return 1;
  }
  if (!s.out.empty() && !write_harness_toolpath(tp, s.out.c_str(), error)) std::fprintf(stderr, "%s\n", error.c_str());
  std::printf("triangles %zu (in the model %d)\n", mesh.triangles.size(), added);
  std::printf("cutter %s diameter %.3f, step over %.3f, angle %.1f, tolerance %.4f\n", s.cutter.c_str(), s.diameter,
              s.step, s.angle, s.tol);
  print_harness_figures(figures, false);
  std::printf("locations per second %.0f\n", figures.seconds > 0 ? figures.points / figures.seconds : 0.0);
  tp->free_segments();
  delete tp;
  delete cutter;
  delete pattern;
  delete boundary;
  delete record;
  install_boundary_point_source(nullptr);
  return 0;
}
