// Spiral and zig-zag roughing in the roughing harness, through the engine's roughing entries.
#include <cstdio>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/cutter_entries.hpp"
#include "engine/rough/rough_generation_entries.hpp"
#include "engine/rough/rough_method_entries.hpp"
#include "engine/rough/tools/harness_methods.hpp"

namespace {

// Above the stock's top, as the frame's clearance plane lies above the piece.
constexpr double clearance_above_stock = 10.0;
constexpr double feed_distance = 2.0;

// Any name other than ball, bull or taper gives the flat cutter. Corner radius matters only to
// bull, frustum and taper angle only to taper. A result of 0 means the sizes were refused.
int make_cutter(const harness_settings& s, const kez_rough_mthd_var* record, tool** out) {
  if (s.cutter == "ball") return kez_set_rough_ball_cutter(s.diameter, s.shank, record, out);
  if (s.cutter == "bull") return kez_set_rough_bull_cutter(s.diameter, s.shank, s.corner, record, out);
  if (s.cutter == "taper") return kez_set_rough_taper_cutter(s.diameter, s.shank, s.frustum, s.taper_angle, record, out);
  return kez_set_rough_flat_cutter(s.diameter, s.shank, record, out);
}

// Clearance is measured from the top of the box: a top at 25 gives 35. Only the zig-zag record
// takes the angle, so spiral roughing ignores that setting.
int make_record(const harness_settings& s, bool zigzag, kez_box* box, kez_rough_mthd_var** out) {
  const double clearance = box->max_z + clearance_above_stock;
  const std::int16_t flipped = s.flipped ? 1 : 0;
  if (zigzag)
    return kez_set_rough_zigzag_method_var(box, s.allowance, s.step, s.z_step, clearance, feed_distance, 0, flipped,
                                           flipped, 1, s.angle, 1, s.tol, s.tol, 0, 1.0, out);
  return kez_set_rough_spiral_method_var(box, s.allowance, s.step, s.z_step, clearance, feed_distance, 0, flipped,
                                         flipped, s.tol, s.tol, 0, 0, 1.0, out);
}

// Draws the box's outline at its top height. The first corner is repeated as the fifth point to
// close the contour. The caller owns the wire.
kez_wire* stock_contour(const kez_box& b) {
  auto* w = new kez_wire();
  const fm_position corners[] = {{b.min_x, b.min_y, b.max_z}, {b.max_x, b.min_y, b.max_z}, {b.max_x, b.max_y, b.max_z},
                                 {b.min_x, b.max_y, b.max_z}, {b.min_x, b.min_y, b.max_z}};
  for (const fm_position& p : corners) w->append_point(p);
  return w;
}

// Shared by both methods: sets the engine's global parameters, makes the record and then the
// cutter, runs the entry and frees all but the toolpath. The parameters keep their values
// afterwards, so each run sets every one it depends on here, even when the value is 0.
std::string run_roughing(const harness_settings& s, harness_model& model, bool zigzag, fm_toolpath** out) {
  *out = nullptr;
  kez_engine_parameters& p = kez_params();
  const bool clearing = s.clearing && (zigzag ? zigzag_clearing_built : spiral_clearing_built);
  kez_param_set_int(&p.generate_toolpath, clearing ? 1 : 0);
  // Any positive angle selects entry type 1; 0 gives type 0, the plunge entry.
  kez_param_set_int(&p.rough_entry_type, s.ramp > 0 ? 1 : 0);
  kez_param_set_double(&p.ramp_angle, s.ramp);
  kez_param_set_double(&p.start_x, model.stock.min_x);
  kez_param_set_double(&p.start_y, model.stock.min_y);
  // The same height as the clearance in make_record, since both add the same constant to the
  // stock's top.
  kez_param_set_double(&p.start_z, model.stock.max_z + clearance_above_stock);
  kez_box box = model.stock;
  kez_rough_mthd_var* record = nullptr;
  tool* cutter = nullptr;
  // The record comes first because make_cutter is handed it.
  if (make_record(s, zigzag, &box, &record) == 0) return "the roughing method refused the settings";
  // The record is the only thing allocated by now, so it alone is freed on this way out.
  if (make_cutter(s, record, &cutter) == 0) {
    delete record;
    return "the cutter sizes were refused";
  }
  std::printf("%s roughing, %s cutter diameter %.3f, step over %.3f, z step %.3f, allowance %.3f%s\n",
              zigzag ? "zig-zag" : "spiral", s.cutter.c_str(), s.diameter, s.step, s.z_step, s.allowance,
              clearing ? "" : ", levels only (no clearing)");
  kez_wire* stock = stock_contour(model.stock);
  auto* flat_lands = new MCX_Lin_List();
  auto* drills = new MCX_Lin_List();
  // Both entries have the same signature, so a single call serves either method.
  const auto entry = zigzag ? kez_gen_rough_zigzag_toolpath : kez_gen_rough_spiral_toolpath;
  entry(stock, model.stock.min_z, model.stock.max_z, model.grid, cutter, flat_lands, record, drills, out);
  // Printed before the loop below, which pops the list until its count is 0. The points are
  // deleted there as fm_position, since the list holds them as untyped pointers.
  std::printf("drill points %d\n", drills->count);
  while (drills->count) delete static_cast<fm_position*>(lin_pop(drills));
  lin_destroy(drills);
  lin_destroy(flat_lands);
  // Released only after the entry has returned, as it works with all three. The toolpath in *out
  // stays with the caller.
  delete stock;
  delete cutter;
  delete record;
  return "";
}

}  // namespace

std::string run_spiral_roughing(const harness_settings& s, harness_model& model, fm_toolpath** out) {
  return run_roughing(s, model, false, out);
}

std::string run_zigzag_roughing(const harness_settings& s, harness_model& model, fm_toolpath** out) {
  return run_roughing(s, model, true, out);
}
