#pragma once
// The constant Z road through the engine's entries, as the frame takes it: the waterline method
// record with a plunge-and-retract lead, the cutter entry of the tool's shape and the generation
// entry, over a model already built. For the tests and the measurement harness; the caller
// installs the frame (a recording frame in tests).
//
// Settings as the frame's constant Z operation passes them: the clearance plane 10 above the
// model, a feed distance of 2, the minimum forward step equal to the tolerance, the start point
// above the box's low corner on the clearance plane, the z range the model's unless given.
#include <string>

#include "engine/core/box.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/rough/tests/support/parallel_finish_run.hpp"

struct fm_grid;
struct fm_toolpath;
class method_var;
class tool;

struct waterline_settings {
  finish_cutter cutter = finish_cutter::ball;
  double diameter = 6.0;
  double corner = 1.0;        // bull-nose
  double shank = 50.0;
  double frustum_length = 4.0, taper_angle = 15.0;
  double level_step = 1.0;
  double tolerance = 0.01;
  double stock = 0.0;         // the allowance left on the part (face thickness)
  double scallop = 0.0;       // cusp control on above 1e-6 (it stays on only with a ball)
  int transition = 0;         // 0 retract, 1 over the model, 2 lifted
  int inter_entry_exit = 0;
  int depth_first = 0;        // toolpath_reorder_type
  int milling_style = 0;
  int lead_type = 0;          // 0 along the tool axis, 3 a horizontal arc of radius 2
  bool flipped = false;       // the model's normals point into the material
  bool boundary_given = false;
  double boundary[4] = {0, 0, 0, 0};  // x0 y0 x1 y1: a rectangle
  bool z_given = false;
  double min_z = 0.0, max_z = 0.0;
};

struct waterline_result {
  fm_toolpath* toolpath = nullptr;  // the caller's: release_toolpath
  int entry_result = 0;             // of kez_gen_waterline_toolpath
  double seconds = 0.0;             // of the generation entry alone
  std::string error;                // set when a method or cutter entry refused
};

// Sets the engine parameters the run reads (start point, milling style, ordering, links), makes
// record, lead and cutter, runs the entry and releases all but the toolpath.
waterline_result run_waterline_road(fm_grid* grid, const kez_box& model_box, const waterline_settings& settings);

// The shape the gouge and contact checks hold the toolpath to, and the check's options: the
// tolerance and the stock as an allowance on every side.
gouge_cutter waterline_shape(const waterline_settings& settings);
gouge_options waterline_check_options(const waterline_settings& settings);
// The move check of a waterline toolpath: every location and every move, the cutter grown by the
// allowance on every side and touching sideways too.
gouge_report check_waterline_moves(const gouge_mesh& mesh, const waterline_settings& settings,
                                   const fm_toolpath& toolpath);

// A waterline record on the box (the clearance plane given, a feed distance of 2, tolerance and
// minimum forward step 0.01, the level step, no scallop, allowance or transition) with its
// plunge-and-retract lead and a cutter of diameter 6 of the shape, for tests that drive the
// engine's parts themselves. The parameters the entries set are put back afterwards.
class waterline_tools {
 public:
  waterline_tools(const kez_box& model_box, finish_cutter shape, double clearance, double level_step = 1.0);
  ~waterline_tools();
  waterline_tools(const waterline_tools&) = delete;
  waterline_tools& operator=(const waterline_tools&) = delete;

 private:
  engine_parameters_guard parameters_;

 public:
  kez_box box;
  kez_lead lead;
  method_var* record = nullptr;
  tool* cutter = nullptr;
};
