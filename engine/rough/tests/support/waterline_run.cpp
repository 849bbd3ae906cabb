/*
 * Runs the waterline finishing entries on a ready grid and reports the result, the time taken or
 * the setting that was refused. The shared parameters are written first, then the lead, the method
 * record and the cutter are made in that order, since each of the last two is built from the one
 * before. The check functions derive the cutter shape and options from the same settings, so a
 * toolpath is judged by what it was made with. waterline_tools keeps such a record and cutter for
 * tests that need them without a full run.
 */
#include "engine/rough/tests/support/waterline_run.hpp"

#include <chrono>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/lead_create.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/cutter_entries.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/waterline_generation.hpp"

namespace {

constexpr double clearance_above_model = 10.0, feed_distance = 2.0, lead_arc_radius = 2.0;

// The entries' results are not looked at: a cutter still null at the end is the sign of a refusal.
tool* make_cutter(const waterline_settings& s, const method_var* record) {
  tool* cutter = nullptr;
  switch (s.cutter) {
    case finish_cutter::ball: kez_set_ball_cutter(s.diameter, s.shank, record, &cutter); break;
    case finish_cutter::flat: kez_set_flat_cutter(s.diameter, s.shank, record, &cutter); break;
    case finish_cutter::bull_nose: kez_set_bull_cutter(s.diameter, s.shank, s.corner, record, &cutter); break;
    case finish_cutter::taper: kez_set_taper_cutter(s.diameter, s.shank, s.frustum_length, s.taper_angle, record, &cutter); break;
  }
  return cutter;
}

// Every type other than the circular one gets a tool axis lead.
kez_lead* make_lead(int type) {
  kez_lead* lead = nullptr;
  if (type == KEZ_CIRCULAR_ENGAGE)
    kez_create_lead(type, 1.0, lead, kez_circular_engage_values{0, 90.0, lead_arc_radius, 90.0, lead_arc_radius});
  else
    kez_create_lead(KEZ_TOOL_AXIS, 1.0, lead, kez_tool_axis_values{});
  return lead;
}

// Null means no boundary. Otherwise the first corner is repeated to close the rectangle, and the
// caller deletes the wire.
kez_wire* boundary_rectangle(const waterline_settings& s) {
  if (!s.boundary_given) return nullptr;
  const double* b = s.boundary;
  auto* w = new kez_wire();
  for (const fm_position& p : {fm_position(b[0], b[1], 0), fm_position(b[2], b[1], 0), fm_position(b[2], b[3], 0),
                               fm_position(b[0], b[3], 0), fm_position(b[0], b[1], 0)})
    w->append_point(p);
  return w;
}

// The start point stands over the box's lower left corner at the clearance height. The values stay
// in the shared parameters after the run.
void set_parameters(const waterline_settings& s, const kez_box& box, double clearance) {
  kez_engine_parameters& p = kez_params();
  kez_param_set_double(&p.start_x, box.min_x);
  kez_param_set_double(&p.start_y, box.min_y);
  kez_param_set_double(&p.start_z, clearance);
  kez_param_set_int(&p.milling_style, s.milling_style);
  kez_param_set_int(&p.toolpath_reorder_type, s.depth_first);
  kez_param_set_int(&p.inter_entry_exit, s.inter_entry_exit);
}

}  // namespace

waterline_result run_waterline_road(fm_grid* grid, const kez_box& model_box, const waterline_settings& s) {
  waterline_result run;
  const double clearance = model_box.max_z + clearance_above_model;
  set_parameters(s, model_box, clearance);
  // The entry takes a non-const pointer, and the caller's box is const.
  kez_box box = model_box;
  kez_lead* lead = make_lead(s.lead_type);
  method_var* record = nullptr;
  tool* cutter = nullptr;
  const std::int16_t flipped = s.flipped ? 1 : 0;
  if (kez_set_waterline_method_var(&box, lead, clearance, feed_distance, s.tolerance, s.level_step, s.scallop,
                                   s.tolerance, s.stock, s.transition, 0.0, flipped, 1, 1.0, &record) == 0) {
    // On either refusal no toolpath is generated, and the deletes at the end also run on pointers
    // that are still null, which does nothing.
    run.error = "the waterline method refused the settings";
  } else if ((cutter = make_cutter(s, record)) == nullptr) {
    run.error = "the cutter sizes were refused";
  } else {
    kez_wire* boundary = boundary_rectangle(s);
    // Only the generation entry is timed; the making of the boundary, record and cutter is left
    // out.
    const auto started = std::chrono::steady_clock::now();
    run.entry_result = kez_gen_waterline_toolpath(s.z_given ? s.min_z : model_box.min_z,
                                                  s.z_given ? s.max_z : model_box.max_z, grid, cutter, record,
                                                  boundary, &run.toolpath);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    delete boundary;
  }
  // Released in the reverse of the order they were made, the cutter before the record it was built
  // with.
  delete cutter;
  delete record;
  delete lead;
  return run;
}

gouge_cutter waterline_shape(const waterline_settings& s) {
  return finishing_shape(s.cutter, s.diameter, s.corner, s.frustum_length, s.taper_angle);
}

gouge_options waterline_check_options(const waterline_settings& s) {
  return finishing_check_options(s.cutter, s.tolerance, s.stock);
}

// Side contact is switched on over the usual finishing options, for this check's copy alone.
gouge_report check_waterline_moves(const gouge_mesh& mesh, const waterline_settings& s, const fm_toolpath& toolpath) {
  gouge_options options = waterline_check_options(s);
  options.side_contact = true;
  return check_gouges(mesh, waterline_shape(s), toolpath, options);
}

// The box and lead handed to the entry are members, so they last as long as the record made from
// them. The cutter takes its sizes from the default settings; only its shape is chosen.
waterline_tools::waterline_tools(const kez_box& model_box, finish_cutter shape, double clearance, double level_step)
    : box(model_box) {
  kez_set_waterline_method_var(&box, &lead, clearance, feed_distance, 0.01, level_step, 0, 0.01, 0, 0, 0, 0, 1, 1.0,
                               &record);
  waterline_settings s;
  s.cutter = shape;
  cutter = make_cutter(s, record);
}

waterline_tools::~waterline_tools() {
  delete cutter;
  delete record;
}
