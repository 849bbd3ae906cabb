#pragma once
// What the measurement harnesses show: a frame that times the engine's progress lines, and the
// printed figures of one run (time, levels and time per level, moves), with the toolpath written
// one point a line.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/frame_services.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tools/harness_mesh.hpp"

// Answers no escape, draws nothing and notes when each progress line came: a line starting with
// "level N" opens level N (further lines of the open level, such as its passes, keep it open),
// "stroke " counts a stroke, "contour " counts a contour of the level's clearing, and the first
// other line after a level closes it. Installed while it lives.
class timing_frame final : public frame_services {
 public:
  timing_frame();
  ~timing_frame();
  timing_frame(const timing_frame&) = delete;
  timing_frame& operator=(const timing_frame&) = delete;

  void debug_line(const char* text) override;
  void draw_debug_points(const toolpath_seg*, int, int, double) override {}
  int check_user_escape() override { return 0; }
  const engine_message_table& engine_messages() const override { return messages; }

  // Seconds of each level, from its line to the next level's line or to the first other line.
  std::vector<double> level_seconds() const;
  std::vector<std::string> lines;
  int strokes = 0;
  int contours = 0;
  engine_message_table messages;

 private:
  using clock = std::chrono::steady_clock;
  std::vector<clock::time_point> level_starts_;
  clock::time_point levels_end_{};
  bool in_level_ = false;
  int open_level_ = 0;
  frame_services* previous_;
};

// The figures of one run.
struct harness_figures {
  double seconds = 0.0;
  std::vector<double> level_seconds;
  long points = 0;
  int segments = 0;
  int strokes = -1;   // printed when known
  int contours = -1;  // printed when known
};

// The moves of a toolpath (null: none).
harness_figures toolpath_figures(const fm_toolpath* toolpath);

// "time", "levels" with the mean, least and most time per level (and every level's time with
// per_level), "toolpath points", "toolpath segments" and, when known, "strokes".
void print_harness_figures(const harness_figures& figures, bool per_level);

// Writes "x y z class pass" per point (six decimals); false with the reason in error.
bool write_harness_toolpath(const fm_toolpath* toolpath, const char* path, std::string& error);

// "gouge deepest cut ..." and the check's description: how deep the toolpath cuts into the mesh
// by the tests' gouge check, with the time the check took.
void print_gouge_figures(const harness_mesh& mesh, const gouge_cutter& cutter, const gouge_options& options,
                         const fm_toolpath& toolpath);
