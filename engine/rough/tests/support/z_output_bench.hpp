#pragma once
// What the z toolpath groups and nodes need to turn passes into toolpaths, for tests: a model (a
// plate 0..60 x 0..60 x 0..1 with a block 25..35 x 0..60 x 1..10 across it), a waterline record
// (clearance plane 20, feed distance 2), its plunge-and-retract lead, a ball cutter of 6 and a
// boundary rectangle, with the parameters they set put back afterwards. Passes are squares at a
// height, wrapped as a level's passes.
#include <vector>

#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"
#include "engine/rough/z_pass_output.hpp"

struct kez_toolpath_wrapper;

class z_output_bench {
 public:
  // The boundary rectangle x0..x1 by y0..y1 (the whole plate and more by default).
  explicit z_output_bench(double x0 = -100, double y0 = -100, double x1 = 200, double y1 = 200);
  ~z_output_bench();
  z_output_bench(const z_output_bench&) = delete;
  z_output_bench& operator=(const z_output_bench&) = delete;

  z_output output() const { return {model_.grid(), tools_.cutter, tools_.record, boundary_}; }
  method_var& record() { return *tools_.record; }
  recording_frame frame;

  static constexpr double clearance = 20.0, feed = 2.0;

 private:
  test_model model_;
  waterline_tools tools_;
  kez_profile* boundary_ = nullptr;
};

// A wrapper of the counter-clockwise square (x0, y0)-(x0 + side, y0 + side) at z.
kez_toolpath_wrapper* square_pass(double x0, double y0, double side, double z, int order, int level, int island);

// The points of every segment, in order, and of the cutting segments only.
std::vector<fm_position> toolpath_points(const fm_toolpath& toolpath);
std::vector<std::vector<fm_position>> cutting_segments(const fm_toolpath& toolpath);
