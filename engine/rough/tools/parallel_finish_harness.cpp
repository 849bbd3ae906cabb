// Measures parallel finishing on an STL mesh: reads a binary or ASCII STL into the engine's
// model, runs the parallel method with a ball, flat, bull-nose or taper cutter through the engine
// entries, and prints the time, the number of cutter locations and of strokes; with --gouge also
// how deep the toolpath cuts into the mesh (the tests' gouge check). A development tool.
//
//   carvex_parallel_finish MESH.stl [--cutter ball|flat|bull|taper] [--diameter D]
//       [--corner R] [--length L] [--angle-taper A] [--step S] [--angle DEG] [--tol T]
//       [--cell C] [--box X0 Y0 X1 Y1] [--out LOCATIONS.txt] [--gouge]
//
// Lengths in millimetres: --corner the bull-nose's corner radius, --length and --angle-taper the
// taper's frustum length and half-angle in degrees. The boundary is the model's XY box unless
// --box gives one; the toolpath starts at the box's low corner 10 above the model. --out writes
// "x y z class" per cutter location.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/model_building.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/stl_triangles.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/boundary_entries.hpp"
#include "engine/rough/cutter_entries.hpp"
#include "engine/rough/driver_entries.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/generation_entries.hpp"
#include "engine/rough/method_var.hpp"

namespace {

// Counts the progress lines (one per stroke).
class counting_frame final : public frame_services {
 public:
  counting_frame() { messages.set(11, "stroke %d"); }
  void debug_line(const char* text) override {
    if (text != nullptr && std::strncmp(text, "stroke ", 7) == 0) ++strokes;
  }
  void draw_debug_points(const toolpath_seg*, int, int, double) override {}
  int check_user_escape() override { return 0; }
  const engine_message_table& engine_messages() const override { return messages; }
  int strokes = 0;
  engine_message_table messages;
};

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

struct options {
  const char* mesh = nullptr;
  std::string cutter = "ball";
  double diameter = 6.0, corner = 1.0, length = 4.0, taper = 15.0, step = 1.0, angle = 0.0, tol = 0.01;
  double cell = 10.0;
  bool box_given = false;
  double box[4] = {0, 0, 0, 0};
  const char* out = nullptr;
  bool gouge = false;
};

bool number(const char* s, double& v) {
  const char* end = s + std::strlen(s);
  const auto [p, ec] = std::from_chars(s, end, v);
  return ec == std::errc() && p == end;
}

bool parse(int argc, char** argv, options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](double& v) { return i + 1 < argc && number(argv[++i], v); };
    if (a == "--cutter" && i + 1 < argc) o.cutter = argv[++i];
    else if (a == "--diameter") { if (!value(o.diameter)) return false; }
    else if (a == "--corner") { if (!value(o.corner)) return false; }
    else if (a == "--length") { if (!value(o.length)) return false; }
    else if (a == "--angle-taper") { if (!value(o.taper)) return false; }
    else if (a == "--gouge") o.gouge = true;
    else if (a == "--step") { if (!value(o.step)) return false; }
    else if (a == "--angle") { if (!value(o.angle)) return false; }
    else if (a == "--tol") { if (!value(o.tol)) return false; }
    else if (a == "--cell") { if (!value(o.cell)) return false; }
    else if (a == "--out" && i + 1 < argc) o.out = argv[++i];
    else if (a == "--box") {
      o.box_given = true;
      for (double& b : o.box)
        if (!value(b)) return false;
    } else if (!a.empty() && a[0] != '-' && o.mesh == nullptr) o.mesh = argv[i];
    else return false;
  }
  return o.mesh != nullptr;
}

// The cutter of the options through the engine's cutter entry of its shape; null when refused.
tool* make_cutter(const options& o, const method_var* record) {
  tool* cutter = nullptr;
  if (o.cutter == "ball") kez_set_ball_cutter(o.diameter, 50, record, &cutter);
  else if (o.cutter == "flat") kez_set_flat_cutter(o.diameter, 50, record, &cutter);
  else if (o.cutter == "bull") kez_set_bull_cutter(o.diameter, 50, o.corner, record, &cutter);
  else if (o.cutter == "taper") kez_set_taper_cutter(o.diameter, 50, o.length, o.taper, record, &cutter);
  return cutter;
}

gouge_cutter checked_shape(const options& o) {
  if (o.cutter == "flat") return gouge_cutter::flat(o.diameter);
  if (o.cutter == "bull") return gouge_cutter::bull_nose(o.diameter, o.corner);
  if (o.cutter == "taper") return gouge_cutter::taper(o.diameter, o.length, o.taper);
  return gouge_cutter::ball(o.diameter);
}

kez_box box_of(const std::vector<test_triangle>& triangles) {
  kez_box box(triangles[0].a, triangles[0].a);
  for (const test_triangle& t : triangles)
    for (const fm_position& p : {t.a, t.b, t.c}) {
      box.min_x = std::min(box.min_x, p.x), box.max_x = std::max(box.max_x, p.x);
      box.min_y = std::min(box.min_y, p.y), box.max_y = std::max(box.max_y, p.y);
      box.min_z = std::min(box.min_z, p.z), box.max_z = std::max(box.max_z, p.z);
    }
  return box;
}

// The engine's model of the triangles; null when the grid cannot be made.
fm_grid* build_model(std::vector<test_triangle>& triangles, const kez_box& box, double cell, int& added) {
  fm_grid* grid = nullptr;
  if (kez_grid_init(box, cell, &grid) == 0) return nullptr;
  kez_model_begin(0, 0);
  kez_model_add_face(0, grid);
  added = 0;
  for (test_triangle& t : triangles) added += kez_model_add_triangle(grid, 0, &t.a, &t.b, &t.c, nullptr, 1.0);
  kez_model_end(grid);
  return grid;
}

// Counts the locations and writes them to `path` when one is given.
long write_locations(const fm_toolpath* tp, const char* path) {
  long locations = 0;
  std::FILE* out = path != nullptr ? std::fopen(path, "w") : nullptr;
  if (path != nullptr && out == nullptr) std::fprintf(stderr, "cannot write %s\n", path);
  for (int i = 0; i < tp->segment_count(); ++i) {
    toolpath_seg* s = tp->segment_at(i);
    for (int j = 0; j < s->count(); ++j) {
      const kez_cutter_tip* c = s->at(j);
      ++locations;
      if (out == nullptr) continue;
      char line[128];
      char* p = line;
      char* end = line + sizeof line;
      for (double v : {c->position.x, c->position.y, c->position.z}) {
        p = std::to_chars(p, end, v, std::chars_format::fixed, 6).ptr;
        *p++ = ' ';
      }
      p = std::to_chars(p, end, c->point_class()).ptr;
      *p++ = '\n';
      std::fwrite(line, 1, static_cast<std::size_t>(p - line), out);
    }
  }
  if (out != nullptr) std::fclose(out);
  return locations;
}

void print_gouges(const std::vector<test_triangle>& triangles, const options& o, const fm_toolpath& tp) {
  gouge_options g;
  g.tolerance = o.tol;
  const auto started = std::chrono::steady_clock::now();
  const gouge_report r = check_gouges(gouge_mesh(triangles), checked_shape(o), tp, g);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("gouge deepest cut %.4f mm, moves deeper than %.4f: %d of %d (checked in %.1f s)\n", r.deepest,
              o.tol, r.moves_over, r.moves, seconds);
  std::printf("gouge %s\n", r.describe().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  if (!parse(argc, argv, o) ||
      (o.cutter != "ball" && o.cutter != "flat" && o.cutter != "bull" && o.cutter != "taper")) {
    std::fprintf(stderr,
                 "usage: %s MESH.stl [--cutter ball|flat|bull|taper] [--diameter D] [--corner R] "
                 "[--length L] [--angle-taper A] [--step S] [--angle DEG] [--tol T] [--cell C] "
                 "[--box X0 Y0 X1 Y1] [--out FILE] [--gouge]\n",
                 argv[0]);
    return 2;
  }
  std::vector<test_triangle> triangles;
  std::string error;
  if (!read_stl_triangles(o.mesh, triangles, error) || triangles.empty()) {
    std::fprintf(stderr, "%s: %s\n", o.mesh, error.empty() ? "no triangles" : error.c_str());
    return 1;
  }

  counting_frame frame;
  install_frame_services(&frame);
  kez_box model_box = box_of(triangles);
  int added = 0;
  fm_grid* grid = build_model(triangles, model_box, o.cell, added);
  if (grid == nullptr) {
    std::fprintf(stderr, "cannot make the grid\n");
    return 1;
  }

  const double x0 = o.box_given ? o.box[0] : model_box.min_x, y0 = o.box_given ? o.box[1] : model_box.min_y;
  const double x1 = o.box_given ? o.box[2] : model_box.max_x, y1 = o.box_given ? o.box[3] : model_box.max_y;
  const double clearance = model_box.max_z + 10;
  rectangle_points hooks(x0, y0, x1, y1);
  install_boundary_point_source(&hooks);
  kez_param_set_double(&kez_params().start_x, x0);
  kez_param_set_double(&kez_params().start_y, y0);
  kez_param_set_double(&kez_params().start_z, clearance);

  kez_lead lead;
  method_var* record = nullptr;
  kez_wire* boundary = nullptr;
  driver* pattern = nullptr;
  if (kez_set_parallel_method_var(&model_box, &lead, clearance, 2, o.tol, o.step, o.angle, 0.05, 0, 1, 1, 0, 0,
                                  model_box.min_z - 1, 1, 0, 1, &record) == 0 ||
      kez_profile_from_points(1.0, &boundary) == 0 ||
      kez_create_parallel_driver(record, boundary, o.diameter, &pattern) == 0) {
    std::fprintf(stderr, "the parallel method refused the settings\n");
    return 1;
  }
  tool* cutter = make_cutter(o, record);
  if (cutter == nullptr) {
    std::fprintf(stderr, "the cutter sizes were refused\n");
    return 1;
  }

  fm_toolpath* tp = nullptr;
  const auto started = std::chrono::steady_clock::now();
  const int made = kez_gen_drive_path_toolpath(grid, cutter, pattern, record, &tp);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (made == 0) {
    std::fprintf(stderr, "no toolpath\n");
    return 1;
  }
  const long locations = write_locations(tp, o.out);
  std::printf("triangles %zu (in the model %d)\n", triangles.size(), added);
  std::printf("cutter %s diameter %.3f, step over %.3f, angle %.1f, tolerance %.4f\n", o.cutter.c_str(),
              o.diameter, o.step, o.angle, o.tol);
  std::printf("time %.3f s\n", seconds);
  std::printf("cutter locations %ld\n", locations);
  std::printf("strokes %d\n", frame.strokes);
  std::printf("locations per second %.0f\n", seconds > 0 ? locations / seconds : 0.0);
  if (o.gouge) print_gouges(triangles, o, *tp);
  tp->free_segments();
  delete tp;
  delete cutter;
  delete pattern;
  delete boundary;
  delete record;
  install_boundary_point_source(nullptr);
  install_frame_services(nullptr);
  return 0;
}
