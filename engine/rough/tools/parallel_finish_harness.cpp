// Measures parallel finishing on an STL mesh: reads a binary or ASCII STL into the engine's
// model, runs the parallel method with a ball or flat cutter through the engine entries, and
// prints the time, the number of cutter locations and of strokes. A development tool.
//
//   carvex_parallel_finish MESH.stl [--cutter ball|flat] [--diameter D] [--corner R]
//       [--angle-taper A] [--step S] [--angle DEG] [--tol T] [--cell C]
//       [--box X0 Y0 X1 Y1] [--out LOCATIONS.txt]
//
// Lengths in millimetres. The boundary is the model's XY box unless --box gives one. --out writes
// "x y z class" per cutter location.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/model_building.hpp"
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

namespace {

struct triangle {
  fm_position a, b, c;
};

std::uint32_t read_u32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

double read_f32(const unsigned char* p) {
  const std::uint32_t bits = read_u32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

bool read_binary(const std::vector<unsigned char>& data, std::vector<triangle>& out) {
  if (data.size() < 84) return false;
  const std::uint64_t n = read_u32(data.data() + 80);
  if (data.size() != 84 + 50 * n) return false;
  out.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    const unsigned char* r = data.data() + 84 + 50 * i + 12;  // after the normal
    triangle t;
    t.a.set(read_f32(r), read_f32(r + 4), read_f32(r + 8));
    t.b.set(read_f32(r + 12), read_f32(r + 16), read_f32(r + 20));
    t.c.set(read_f32(r + 24), read_f32(r + 28), read_f32(r + 32));
    out.push_back(t);
  }
  return true;
}

// ASCII: every "vertex x y z"; three make a triangle. A number that does not parse is an error.
bool read_ascii(const std::vector<unsigned char>& data, std::vector<triangle>& out,
                std::string& error) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  std::vector<fm_position> corners;
  std::size_t pos = 0;
  while ((pos = text.find("vertex", pos)) != std::string_view::npos) {
    pos += 6;
    double v[3];
    for (double& c : v) {
      while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
      const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), c);
      if (ec != std::errc()) {
        error = "bad vertex number at byte " + std::to_string(pos);
        return false;
      }
      pos = static_cast<std::size_t>(end - text.data());
    }
    corners.emplace_back(v[0], v[1], v[2]);
  }
  if (corners.size() % 3 != 0) {
    error = "vertex count not a multiple of three";
    return false;
  }
  for (std::size_t i = 0; i < corners.size(); i += 3)
    out.push_back({corners[i], corners[i + 1], corners[i + 2]});
  return true;
}

bool read_stl(const char* path, std::vector<triangle>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open file";
    return false;
  }
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (read_binary(data, out)) return true;
  if (data.size() >= 5 && std::memcmp(data.data(), "solid", 5) == 0)
    return read_ascii(data, out, error);
  error = "neither binary STL (size does not match the count) nor ASCII STL";
  return false;
}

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
  double diameter = 6.0, corner = 0.0, taper = 0.0, step = 1.0, angle = 0.0, tol = 0.01;
  double cell = 10.0;
  bool box_given = false;
  double box[4] = {0, 0, 0, 0};
  const char* out = nullptr;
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
    else if (a == "--angle-taper") { if (!value(o.taper)) return false; }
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

}  // namespace

int main(int argc, char** argv) {
  options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: %s MESH.stl [--cutter ball|flat] [--diameter D] [--corner R] "
                 "[--angle-taper A] [--step S] [--angle DEG] [--tol T] [--cell C] "
                 "[--box X0 Y0 X1 Y1] [--out FILE]\n",
                 argv[0]);
    return 2;
  }
  if (o.cutter != "ball" && o.cutter != "flat") {
    std::fprintf(stderr, "cutter '%s': only ball and flat cutters exist in this build\n",
                 o.cutter.c_str());
    return 2;
  }
  std::vector<triangle> triangles;
  std::string error;
  if (!read_stl(o.mesh, triangles, error) || triangles.empty()) {
    std::fprintf(stderr, "%s: %s\n", o.mesh, error.empty() ? "no triangles" : error.c_str());
    return 1;
  }

  counting_frame frame;
  install_frame_services(&frame);
  kez_box model_box(triangles[0].a, triangles[0].a);
  for (const triangle& t : triangles)
    for (const fm_position& p : {t.a, t.b, t.c}) {
      model_box.min_x = std::min(model_box.min_x, p.x), model_box.max_x = std::max(model_box.max_x, p.x);
      model_box.min_y = std::min(model_box.min_y, p.y), model_box.max_y = std::max(model_box.max_y, p.y);
      model_box.min_z = std::min(model_box.min_z, p.z), model_box.max_z = std::max(model_box.max_z, p.z);
    }
  fm_grid* grid = nullptr;
  if (kez_grid_init(model_box, o.cell, &grid) == 0) {
    std::fprintf(stderr, "cannot make the grid\n");
    return 1;
  }
  kez_model_begin(0, 0);
  kez_model_add_face(0, grid);
  int added = 0;
  for (triangle& t : triangles) added += kez_model_add_triangle(grid, 0, &t.a, &t.b, &t.c, nullptr, 1.0);
  kez_model_end(grid);

  const double x0 = o.box_given ? o.box[0] : model_box.min_x, y0 = o.box_given ? o.box[1] : model_box.min_y;
  const double x1 = o.box_given ? o.box[2] : model_box.max_x, y1 = o.box_given ? o.box[3] : model_box.max_y;
  rectangle_points hooks(x0, y0, x1, y1);
  install_boundary_point_source(&hooks);
  kez_param_set_double(&kez_params().start_x, x0);
  kez_param_set_double(&kez_params().start_y, y0);

  kez_lead lead;
  method_var* record = nullptr;
  kez_wire* boundary = nullptr;
  driver* pattern = nullptr;
  if (kez_set_parallel_method_var(&model_box, &lead, model_box.max_z + 10, 2, o.tol, o.step,
                                  o.angle, 0.05, 0, 1, 1, 0, 0, model_box.min_z - 1, 1, 0, 1,
                                  &record) == 0 ||
      kez_profile_from_points(1.0, &boundary) == 0 ||
      kez_create_parallel_driver(record, boundary, o.diameter, &pattern) == 0) {
    std::fprintf(stderr, "the parallel method refused the settings\n");
    return 1;
  }
  tool* cutter = o.cutter == "ball"
                     ? make_ball_tool(o.diameter, 50, record->clearance_pln, record->feed_distance, 0, 0, 1)
                     : (kez_clearance_z = record->clearance_pln,
                        make_flat_tool(o.diameter, 50, record->clearance_pln, record->feed_distance, 0, 0, 1));
  if (cutter == nullptr) {
    std::fprintf(stderr, "the cutter sizes were refused\n");
    return 1;
  }
  cutter->check_clearance = record->check_clearance;
  cutter->min_z = record->min_z;

  fm_toolpath* tp = nullptr;
  const auto started = std::chrono::steady_clock::now();
  const int made = kez_gen_drive_path_toolpath(grid, cutter, pattern, record, &tp);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (made == 0) {
    std::fprintf(stderr, "no toolpath\n");
    return 1;
  }
  long locations = 0;
  std::FILE* out = o.out != nullptr ? std::fopen(o.out, "w") : nullptr;
  if (o.out != nullptr && out == nullptr) std::fprintf(stderr, "cannot write %s\n", o.out);
  for (int i = 0; i < tp->segment_count(); ++i) {
    toolpath_seg* s = tp->segment_at(i);
    for (int j = 0; j < s->count(); ++j) {
      const kez_cutter_tip* c = s->at(j);
      ++locations;
      if (out != nullptr) {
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
  }
  if (out != nullptr) std::fclose(out);
  std::printf("triangles %zu (in the model %d)\n", triangles.size(), added);
  std::printf("cutter %s diameter %.3f, step over %.3f, angle %.1f, tolerance %.4f\n",
              o.cutter.c_str(), o.diameter, o.step, o.angle, o.tol);
  std::printf("time %.3f s\n", seconds);
  std::printf("cutter locations %ld\n", locations);
  std::printf("strokes %d\n", frame.strokes);
  std::printf("locations per second %.0f\n", seconds > 0 ? locations / seconds : 0.0);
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
