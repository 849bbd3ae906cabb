/*
 * Runs one roughing job end to end and hands back what the checks need. The triangles give a box,
 * the box gives the stock, start point and level list, and the engine entries are then called in
 * the order they depend on each other: method record, cutter, generation. Lengths stay in the
 * caller's units in the returned run, while the grid, the stock contour and the level sequence are
 * built in units multiplied by the scale. Parameters go into a shared engine object, so they must
 * be written before generation. Everything made on the way is deleted here except the toolpath,
 * which the caller releases.
 */
#include "engine/rough/tests/support/roughing_road.hpp"

#include <sstream>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/cutter_entries.hpp"
#include "engine/rough/rough_generation_entries.hpp"
#include "engine/rough/rough_level_sequence.hpp"
#include "engine/rough/rough_method_entries.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"
#include "pocket/pkt_params.hpp"

namespace {

constexpr double shank_length = 40.0;
constexpr double minimum_step_forward = 0.05;

// The box starts inverted (the constructor takes the maximum corner first), so the first vertex
// replaces both ends on every axis. With no triangles it stays inverted.
kez_box model_box(const std::vector<test_triangle>& triangles) {
  kez_box b(fm_position(-1e300, -1e300, -1e300), fm_position(1e300, 1e300, 1e300));
  for (const test_triangle& t : triangles)
    for (const fm_position& p : {t.a, t.b, t.c}) {
      b.max_x = std::max(b.max_x, p.x), b.max_y = std::max(b.max_y, p.y), b.max_z = std::max(b.max_z, p.z);
      b.min_x = std::min(b.min_x, p.x), b.min_y = std::min(b.min_y, p.y), b.min_z = std::min(b.min_z, p.z);
    }
  return b;
}

// Scales a copy through pointers to its corners, so the caller's solid keeps its own units.
test_faces scaled(const test_faces& faces, double s) {
  test_faces out = faces;
  for (test_face& f : out)
    for (test_triangle& t : f)
      for (fm_position* p : {&t.a, &t.b, &t.c}) p->set(p->x * s, p->y * s, p->z * s);
  return out;
}

// Five points, the first repeated at the end to close the outline. Their z of 0 is a placeholder,
// as stock_contour puts in the height itself.
std::vector<fm_position> box_outline(const kez_box& b) {
  return {fm_position(b.min_x, b.min_y, 0), fm_position(b.max_x, b.min_y, 0), fm_position(b.max_x, b.max_y, 0),
          fm_position(b.min_x, b.max_y, 0), fm_position(b.min_x, b.min_y, 0)};
}

// In engine units at the stock's top.
kez_wire* stock_contour(const std::vector<fm_position>& outline, double top, double s) {
  // The caller deletes the wire. With a top of 20 and a scale of 2, every point gets z 40 whatever
  // z the outline holds.
  auto* w = new kez_wire();
  for (const fm_position& p : outline) w->append_point(fm_position(p.x * s, p.y * s, top * s));
  return w;
}

// Answers the entry's own result, where 0 means that no cutter can be used. A flat leaves the
// switch and is made by the last line, so every path returns a value.
int make_cutter(const roughing_road_settings& s, const kez_rough_mthd_var* record, tool** out) {
  switch (s.cutter) {
    case road_cutter::ball: return kez_set_rough_ball_cutter(s.diameter, shank_length, record, out);
    case road_cutter::bull_nose: return kez_set_rough_bull_cutter(s.diameter, shank_length, s.corner, record, out);
    case road_cutter::flat: break;
  }
  return kez_set_rough_flat_cutter(s.diameter, shank_length, record, out);
}

// These settings live in the engine's shared parameters and outlast the run, so each run must
// write them again. Only ftol is multiplied by the scale; the start point goes in with the
// caller's numbers.
void set_parameters(const roughing_road_settings& s, const fm_position& start) {
  kez_engine_parameters& p = kez_params();
  kez_param_set_int(&p.generate_toolpath, 1);
  kez_param_set_int(&p.rough_entry_type, s.ramp ? 1 : 0);
  kez_param_set_double(&p.ramp_angle, s.ramp_angle);
  kez_param_set_int(&p.MCXEntryFromOutside, s.entry_from_outside ? 1 : 0);
  kez_param_set_double(&p.ftol, s.ftol * s.scale);
  kez_param_set_double(&p.start_x, start.x);
  kez_param_set_double(&p.start_y, start.y);
  kez_param_set_double(&p.start_z, start.z);
}

// Steps a sequence of its own through the stock's height and turns each level back into the
// caller's units: an engine level of 15 at scale 2 is listed as 7.5. The level is read before
// end_level, which moves the sequence on; the loop relies on that to finish.
std::vector<double> level_sequence(const roughing_road_settings& s, const kez_box& stock) {
  std::vector<double> levels;
  rough_level_sequence sequence(nullptr, s.scale, stock.min_z * s.scale, stock.max_z * s.scale, s.z_step * s.scale);
  while (!sequence.done()) {
    levels.push_back(sequence.start_level() / s.scale);
    sequence.end_level();
  }
  return levels;
}

}  // namespace

std::string describe(const roughing_road_settings& s) {
  std::ostringstream o;
  o << (s.cutter == road_cutter::flat ? "flat" : s.cutter == road_cutter::ball ? "ball" : "bull-nose") << " "
    << s.diameter << ", step " << s.step_over << ", z step " << s.z_step << ", allowance " << s.allowance
    << (s.ramp ? ", ramp" : ", plunge") << ", island offset " << s.island_offset << ", milling style "
    << s.milling_style << (s.entry_from_outside ? ", from outside" : ", not from outside") << ", stock +"
    << s.stock_margin << " +" << s.stock_above << ", scale " << s.scale;
  // The stroke settings go to the zig-zag method entry alone, so a spiral run's text leaves them
  // out.
  if (!s.spiral)
    o << ", zig-zag at " << s.stroke_angle << (s.zig_zag ? ", zig-zag on" : ", zig-zag off")
      << (s.profile_cut ? ", profile cut" : ", no profile cut");
  return o.str();
}

roughing_road_run run_roughing_road(const test_solid& solid, const roughing_road_settings& s) {
  roughing_road_run run;
  recording_frame frame;
  set_rough_messages(frame.messages);
  pkt_param_reset_defaults();
  const std::vector<test_triangle> triangles = all_triangles(solid.faces);
  const kez_box model = model_box(triangles);
  // The margin widens x and y on both sides, but the bottom stays at the model's: a model from 0
  // to 10 in x with margin 2 gives stock from -2 to 12.
  run.stock = kez_box(fm_position(model.max_x + s.stock_margin, model.max_y + s.stock_margin, model.max_z + s.stock_above),
                      fm_position(model.min_x - s.stock_margin, model.min_y - s.stock_margin, model.min_z));
  run.stock_outline = s.stock_outline.empty() ? box_outline(run.stock) : s.stock_outline;
  // The start lies 5 units outside the stock's lower left corner, level with the clearance plane.
  run.start = fm_position(run.stock.min_x - 5, run.stock.min_y - 5, run.stock.max_z + s.clearance_above);
  run.levels = level_sequence(s, run.stock);
  set_parameters(s, run.start);
  test_model built(scaled(solid.faces, s.scale), s.cell * s.scale, s.cell * s.scale);
  // The method entry takes a pointer it could write through, so it gets a copy and run.stock keeps
  // its values for the calls below.
  kez_box box = run.stock;
  kez_rough_mthd_var* record = nullptr;
  const double clearance = run.stock.max_z + s.clearance_above;
  // Both method entries take unscaled lengths with the scale as an argument of its own, so
  // multiplying them here as well would scale them twice.
  const int made = s.spiral ? kez_set_rough_spiral_method_var(&box, s.allowance, s.step_over, s.z_step, clearance,
                                                              s.feed_distance, 0, 0, 0, minimum_step_forward, s.ftol,
                                                              static_cast<std::int16_t>(s.milling_style),
                                                              static_cast<std::int16_t>(s.island_offset), s.scale, &record)
                            : kez_set_rough_zigzag_method_var(&box, s.allowance, s.step_over, s.z_step, clearance,
                                                              s.feed_distance, 0, 0, 0, s.profile_cut ? 1 : 0,
                                                              s.stroke_angle, s.zig_zag ? 1 : 0, minimum_step_forward,
                                                              s.ftol, static_cast<std::int16_t>(s.milling_style), s.scale,
                                                              &record);
  tool* cutter = nullptr;
  // The order of the test matters: without a record no cutter is tried. Either failure returns
  // with result 0 and no toolpath, though the stock, start and levels are already filled in.
  if (made == 0 || make_cutter(s, record, &cutter) == 0) {
    delete record;
    return run;
  }
  kez_wire* stock = stock_contour(run.stock_outline, run.stock.max_z, s.scale);
  auto* drills = new MCX_Lin_List();
  const auto entry = s.spiral ? kez_gen_rough_spiral_toolpath : kez_gen_rough_zigzag_toolpath;
  run.result = entry(stock, run.stock.min_z, run.stock.max_z, built.grid(), cutter, nullptr, record, drills,
                     &run.toolpath);
  // The points are copied out before the loop below pops and deletes them. The list holds untyped
  // pointers, so each needs its cast back to fm_position for the delete to be valid.
  for (int i = 0; i < drills->count; ++i) run.drills.push_back(*static_cast<fm_position*>(lin_item_at(drills, i)));
  while (drills->count) delete static_cast<fm_position*>(lin_pop(drills));
  lin_destroy(drills);
  delete stock;
  delete cutter;
  delete record;
  run.lines = frame.lines;
  return run;
}

// Null is accepted, so a run that failed can be released like any other. The segments are freed
// first, while the toolpath still leads to them.
void release_road_toolpath(fm_toolpath* toolpath) {
  if (toolpath == nullptr) return;
  toolpath->free_segments();
  delete toolpath;
}

gouge_cutter road_gouge_cutter(const roughing_road_settings& s) {
  switch (s.cutter) {
    case road_cutter::ball: return gouge_cutter::ball(s.diameter);
    case road_cutter::bull_nose: return gouge_cutter::bull_nose(s.diameter, s.corner);
    case road_cutter::flat: break;
  }
  return gouge_cutter::flat(s.diameter);
}

// The tolerance is left unscaled because the toolpath being checked is in the caller's units.
gouge_options road_gouge_options(const roughing_road_settings& s) {
  gouge_options o;
  o.tolerance = s.ftol;
  o.allowance = s.allowance;
  o.growth = allowance_growth::sideways;
  return o;
}

// Segments of 3 and 2 points give five entries with segment numbers 0, 0, 0, 1, 1. An empty
// segment adds no entry but still uses up its number, so the numbers match segment_at.
std::vector<road_point> road_points(const fm_toolpath& toolpath) {
  std::vector<road_point> out;
  for (int i = 0; i < toolpath.segment_count(); ++i) {
    const toolpath_seg* segment = toolpath.segment_at(i);
    for (int k = 0; k < segment->count(); ++k) {
      const kez_cutter_tip* tip = segment->at(k);
      out.push_back({tip->position, tip->point_class(), i, segment->pass_number});
    }
  }
  return out;
}
