/*
 * Runs a parallel finishing pass over a grid through the engine's entries, and turns the same
 * settings into the shape and options of a gouge check. The run installs a frame and boundary
 * hooks and sets the start parameters, then makes the record, the boundary, the driver that takes
 * both, and the cutter, and last generates the toolpath. A refusal at any step sets the error text
 * and still reaches the one set of deletes at the end. Only the toolpath outlives the run, and the
 * caller frees it with release_toolpath.
 */
#include "engine/rough/tests/support/parallel_finish_run.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/kez_lead.hpp"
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

// Counts the progress lines (one per stroke) while installed.
class counting_frame final : public frame_services {
 public:
  // The text set here must begin with the "stroke " that debug_line compares, seven characters
  // with the space, or no stroke is counted. The services found at the start are put back at the
  // end, so nested frames must end in reverse order.
  counting_frame() : previous_(install_frame_services(this)) { messages.set(11, "stroke %d"); }
  ~counting_frame() { install_frame_services(previous_); }
  counting_frame(const counting_frame&) = delete;
  counting_frame& operator=(const counting_frame&) = delete;
  void debug_line(const char* text) override {
    if (text != nullptr && std::strncmp(text, "stroke ", 7) == 0) ++strokes;
  }
  void draw_debug_points(const toolpath_seg*, int, int, double) override {}
  int check_user_escape() override { return 0; }
  const engine_message_table& engine_messages() const override { return messages; }
  int strokes = 0;
  engine_message_table messages;

 private:
  frame_services* previous_;
};

// The frame's boundary hooks answering a rectangle, the first corner repeated, while installed.
class rectangle_points final : public boundary_point_source {
 public:
  // p_ is declared before previous_, so the corners are filled in before the object is installed
  // as the source.
  rectangle_points(double x0, double y0, double x1, double y1)
      : p_{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, previous_(install_boundary_point_source(this)) {}
  ~rectangle_points() { install_boundary_point_source(previous_); }
  rectangle_points(const rectangle_points&) = delete;
  rectangle_points& operator=(const rectangle_points&) = delete;
  std::int16_t point_count(int* count) override {
    *count = 5;
    return 1;
  }
  std::int16_t point(int i, double p[3]) override {
    // Index 4 is the first corner again, which closes the outline. Outside 0 to 4 the answer is 0
    // and p is left untouched.
    if (i < 0 || i > 4) return 0;
    p[0] = p_[i][0], p[1] = p_[i][1], p[2] = 0.0;
    return 1;
  }

 private:
  double p_[5][2];
  boundary_point_source* previous_;
};

tool* make_cutter(const parallel_finish_settings& s, const method_var* record) {
  // Starts null because the entries' results are not looked at: run_parallel_finish takes a null
  // cutter as a refusal.
  tool* cutter = nullptr;
  switch (s.cutter) {
    case finish_cutter::ball: kez_set_ball_cutter(s.diameter, 50, record, &cutter); break;
    case finish_cutter::flat: kez_set_flat_cutter(s.diameter, 50, record, &cutter); break;
    case finish_cutter::bull_nose: kez_set_bull_cutter(s.diameter, 50, s.corner, record, &cutter); break;
    case finish_cutter::taper:
      kez_set_taper_cutter(s.diameter, 50, s.frustum_length, s.taper_angle, record, &cutter);
      break;
  }
  return cutter;
}

}  // namespace

kez_box box_of(const std::vector<test_triangle>& triangles) {
  // Starting from a corner of the first triangle keeps made-up limits out of the box. An empty
  // list throws at at(0).
  kez_box box(triangles.at(0).a, triangles.at(0).a);
  for (const test_triangle& t : triangles)
    for (const fm_position& p : {t.a, t.b, t.c}) {
      box.min_x = std::min(box.min_x, p.x), box.max_x = std::max(box.max_x, p.x);
      box.min_y = std::min(box.min_y, p.y), box.max_y = std::max(box.max_y, p.y);
      box.min_z = std::min(box.min_z, p.z), box.max_z = std::max(box.max_z, p.z);
    }
  return box;
}

parallel_finish_run run_parallel_finish(fm_grid* grid, const kez_box& model_box, const parallel_finish_settings& s) {
  parallel_finish_run run;
  counting_frame frame;
  // A given box is read as x0, y0, x1, y1 and replaces the model's extent in plan only; the
  // heights below still come from model_box.
  const double x0 = s.box_given ? s.box[0] : model_box.min_x, y0 = s.box_given ? s.box[1] : model_box.min_y;
  const double x1 = s.box_given ? s.box[2] : model_box.max_x, y1 = s.box_given ? s.box[3] : model_box.max_y;
  const double clearance = model_box.max_z + 10;
  // Must be installed before kez_profile_from_points below, which is handed no points of its own.
  rectangle_points hooks(x0, y0, x1, y1);
  // These parameters are global and are not put back here, so a caller that needs the old values
  // has to save them.
  kez_param_set_double(&kez_params().start_x, x0);
  kez_param_set_double(&kez_params().start_y, y0);
  kez_param_set_double(&kez_params().start_z, clearance);
  // A negative thinning leaves the parameter as it stands; 0 is passed on as a value.
  if (s.thinning >= 0) kez_param_set_double(&kez_params().thinning_tol, s.thinning);

  kez_box box = model_box;
  kez_lead lead;
  method_var* record = nullptr;
  kez_wire* boundary = nullptr;
  driver* pattern = nullptr;
  tool* cutter = nullptr;
  // The first entry to answer 0 stops the chain, so the driver is never asked for without a record
  // and a boundary. Pointers not reached stay null, which the deletes below accept.
  if (kez_set_parallel_method_var(&box, &lead, clearance, 2, s.tolerance, s.step_over, s.stroke_angle, s.tolerance, s.stock, 1,
                                  1, 0, 0, model_box.min_z - 1, 1, 0, 1, &record) == 0 ||
      kez_profile_from_points(1.0, &boundary) == 0 ||
      kez_create_parallel_driver(record, boundary, s.diameter, &pattern) == 0) {
    run.error = "the parallel method refused the settings";
  } else if ((cutter = make_cutter(s, record)) == nullptr) {
    run.error = "the cutter sizes were refused";
  } else {
    // Only the generation is timed, not the making of the record, driver and cutter.
    const auto started = std::chrono::steady_clock::now();
    if (kez_gen_drive_path_toolpath(grid, cutter, pattern, record, &run.toolpath) == 0) {
      // A failed generation hands back null, whatever the entry left in the pointer.
      run.toolpath = nullptr;
      run.error = "no toolpath";
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  run.strokes = frame.strokes;
  delete cutter;
  delete pattern;
  delete boundary;
  delete record;
  return run;
}

void release_toolpath(fm_toolpath* toolpath) {
  // Null is accepted, so the result of a failed run can be passed straight in. The segments are
  // freed while the toolpath still exists to reach them.
  if (toolpath == nullptr) return;
  toolpath->free_segments();
  delete toolpath;
}

gouge_cutter finishing_shape(finish_cutter cutter, double diameter, double corner, double frustum_length,
                             double taper_angle) {
  switch (cutter) {
    case finish_cutter::flat: return gouge_cutter::flat(diameter);
    case finish_cutter::bull_nose: return gouge_cutter::bull_nose(diameter, corner);
    case finish_cutter::taper: return gouge_cutter::taper(diameter, frustum_length, taper_angle);
    // The ball leaves the switch for the return below it, which also answers for a value outside
    // the enumeration.
    case finish_cutter::ball: break;
  }
  return gouge_cutter::ball(diameter);
}

gouge_options finishing_check_options(finish_cutter cutter, double tolerance, double stock) {
  gouge_options options;
  options.tolerance = tolerance;
  // A taper is checked against the bare model whatever the stock: with a stock of 0.3 a ball gets
  // an allowance of 0.3, a taper 0.
  options.allowance = cutter == finish_cutter::taper ? 0.0 : stock;
  options.growth = allowance_growth::every_side;
  return options;
}

gouge_cutter checked_shape(const parallel_finish_settings& s) {
  return finishing_shape(s.cutter, s.diameter, s.corner, s.frustum_length, s.taper_angle);
}

gouge_options checked_options(const parallel_finish_settings& s) {
  return finishing_check_options(s.cutter, s.tolerance, s.stock);
}

const char* cutter_name(finish_cutter cutter) {
  switch (cutter) {
    case finish_cutter::flat: return "flat";
    case finish_cutter::bull_nose: return "bull";
    case finish_cutter::taper: return "taper";
    case finish_cutter::ball: break;
  }
  return "ball";
}
