// Measures parallel finishing on an STL mesh: reads a binary or ASCII STL into the engine's
// model, runs the parallel method with a ball, flat, bull-nose or taper cutter through the engine
// entries, and prints the time, the number of cutter locations and of strokes; with --gouge also
// how deep the toolpath cuts into the mesh (the tests' gouge check). A development tool.
//
//   carvex_parallel_finish MESH.stl [--cutter ball|flat|bull|taper] [--diameter D]
//       [--corner R] [--length L] [--angle-taper A] [--step S] [--angle DEG] [--tol T]
//       [--stock A] [--thinning T] [--cell C] [--box X0 Y0 X1 Y1] [--out LOCATIONS.txt] [--gouge]
//
// Lengths in millimetres: --corner the bull-nose's corner radius, --length and --angle-taper the
// taper's frustum length and half-angle in degrees, --stock the allowance left on every side (the
// gouge figures hold the path to the tool grown by it), --thinning the thinning tolerance (the
// engine's own unless given; the frame passes its configuration's). The boundary is the model's XY box unless
// --box gives one; the toolpath starts at the box's low corner 10 above the model. --out writes
// "x y z class" per cutter location.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/model_building.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/stl_triangles.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tests/support/parallel_finish_run.hpp"

namespace {

struct options {
  const char* mesh = nullptr;
  std::string cutter = "ball";
  parallel_finish_settings settings;
  double cell = 10.0;
  const char* out = nullptr;
  bool gouge = false;
};

bool number(const char* s, double& v) {
  const char* end = s + std::strlen(s);
  const auto [p, ec] = std::from_chars(s, end, v);
  return ec == std::errc() && p == end;
}

bool cutter_of(const std::string& name, finish_cutter& out) {
  for (const finish_cutter c : {finish_cutter::ball, finish_cutter::flat, finish_cutter::bull_nose, finish_cutter::taper})
    if (name == cutter_name(c)) {
      out = c;
      return true;
    }
  return false;
}

bool parse(int argc, char** argv, options& o) {
  parallel_finish_settings& s = o.settings;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](double& v) { return i + 1 < argc && number(argv[++i], v); };
    if (a == "--cutter" && i + 1 < argc) o.cutter = argv[++i];
    else if (a == "--diameter") { if (!value(s.diameter)) return false; }
    else if (a == "--corner") { if (!value(s.corner)) return false; }
    else if (a == "--length") { if (!value(s.frustum_length)) return false; }
    else if (a == "--angle-taper") { if (!value(s.taper_angle)) return false; }
    else if (a == "--step") { if (!value(s.step_over)) return false; }
    else if (a == "--angle") { if (!value(s.stroke_angle)) return false; }
    else if (a == "--tol") { if (!value(s.tolerance)) return false; }
    else if (a == "--stock") { if (!value(s.stock)) return false; }
    else if (a == "--thinning") { if (!value(s.thinning)) return false; }
    else if (a == "--cell") { if (!value(o.cell)) return false; }
    else if (a == "--out" && i + 1 < argc) o.out = argv[++i];
    else if (a == "--gouge") o.gouge = true;
    else if (a == "--box") {
      s.box_given = true;
      for (double& b : s.box)
        if (!value(b)) return false;
    } else if (!a.empty() && a[0] != '-' && o.mesh == nullptr) o.mesh = argv[i];
    else return false;
  }
  return o.mesh != nullptr && cutter_of(o.cutter, s.cutter);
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
  const gouge_options g = checked_options(o.settings);
  const auto started = std::chrono::steady_clock::now();
  const gouge_report r = check_gouges(gouge_mesh(triangles), checked_shape(o.settings), tp, g);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("gouge deepest cut %.4f mm, moves deeper than %.4f: %d of %d (checked in %.1f s)\n", r.deepest,
              g.tolerance, r.moves_over, r.moves, seconds);
  std::printf("gouge %s\n", r.describe().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: %s MESH.stl [--cutter ball|flat|bull|taper] [--diameter D] [--corner R] "
                 "[--length L] [--angle-taper A] [--step S] [--angle DEG] [--tol T] [--stock A] [--thinning T] [--cell C] "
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
  const kez_box model_box = box_of(triangles);
  int added = 0;
  fm_grid* grid = build_model(triangles, model_box, o.cell, added);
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
  const long locations = write_locations(run.toolpath, o.out);
  std::printf("triangles %zu (in the model %d)\n", triangles.size(), added);
  std::printf("cutter %s diameter %.3f, step over %.3f, angle %.1f, tolerance %.4f\n", o.cutter.c_str(), s.diameter,
              s.step_over, s.stroke_angle, s.tolerance);
  std::printf("time %.3f s\n", run.seconds);
  std::printf("cutter locations %ld\n", locations);
  std::printf("strokes %d\n", run.strokes);
  std::printf("locations per second %.0f\n", run.seconds > 0 ? locations / run.seconds : 0.0);
  if (o.gouge) print_gouges(triangles, o, *run.toolpath);
  release_toolpath(run.toolpath);
  return 0;
}
