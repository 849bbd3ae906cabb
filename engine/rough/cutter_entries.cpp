/*
 * Builds cutters from a method record in one pattern: refuse null arguments, set the shared
 * clearance height if the shape needs it, call the factory, then finish the cutter through
 * give_finishing or give_roughing. Those two helpers also pass on a factory refusal, so every
 * entry reports failure the same way. kez_clearance_z is one global for all cutters, so the latest
 * entry that sets it decides its value, and the order in which cutters are made matters.
 */
#include "engine/rough/cutter_entries.hpp"

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/cutter_factory_bull_taper.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/rough_method_var.hpp"

namespace {

// Called for a null record or a null out, so out itself has to be tested before it is cleared.
int refuse(tool** out) {
  if (out != nullptr) *out = nullptr;
  return 0;
}

// A finishing cutter takes the record's trim distance and floor height.
int give_finishing(tool* cutter, const method_var& record, tool** out) {
  *out = cutter;
  // The null cutter is already stored in out, so the caller finds null there after a refusal.
  if (cutter == nullptr) return 0;
  // These two values are not arguments of the factories and are set on the finished cutter.
  cutter->check_clearance = record.check_clearance;
  cutter->min_z = record.min_z;
  return 1;
}

// Unlike give_finishing, this sets the type code itself, replacing whatever the factory left
// there.
int give_roughing(tool* cutter, tool_type type, tool** out) {
  *out = cutter;
  if (cutter == nullptr) return 0;
  cutter->type_code = type;
  return 1;
}

}  // namespace

// Leaves kez_clearance_z alone, so a height set for an earlier cutter stays in force.
int kez_set_ball_cutter(double diameter, double shank_length, const method_var* record,
                        tool** out) {
  if (record == nullptr || out == nullptr) return refuse(out);
  const method_var& m = *record;
  return give_finishing(make_ball_tool(diameter, shank_length, m.clearance_pln, m.feed_distance,
                                       m.stock_thickness, m.scallop, m.scale_factor),
                        m, out);
}

// The type code is left as the factory set it, because an allowance can turn the flat into a
// bull-nose shape.
int kez_set_flat_cutter(double diameter, double shank_length, const method_var* record,
                        tool** out) {
  if (record == nullptr || out == nullptr) return refuse(out);
  const method_var& m = *record;
  // Set ahead of the factory call, so the new height stays even if the factory then refuses the
  // sizes.
  kez_clearance_z = m.clearance_pln;
  return give_finishing(make_flat_tool(diameter, shank_length, m.clearance_pln, m.feed_distance,
                                       m.stock_thickness, m.scallop, m.scale_factor),
                        m, out);
}

int kez_set_taper_cutter(double diameter, double shank_length, double frustum_length,
                         double taper_angle, const method_var* record, tool** out) {
  if (record == nullptr || out == nullptr) return refuse(out);
  const method_var& m = *record;
  // A frustum of 10 over a clearance plane of 50 gives 1.5 * 10 + 50 = 65.
  kez_clearance_z = 1.5 * frustum_length + m.clearance_pln;
  return give_finishing(make_taper_tool(diameter, shank_length, frustum_length, taper_angle,
                                        m.clearance_pln, m.feed_distance, m.stock_thickness,
                                        m.scale_factor),
                        m, out);
}

int kez_set_bull_cutter(double diameter, double shank_length, double corner_radius,
                        const method_var* record, tool** out) {
  if (record == nullptr || out == nullptr) return refuse(out);
  const method_var& m = *record;
  // A corner radius of 3 over a clearance plane of 50 gives 2 * 3 + 50 = 56.
  kez_clearance_z = 2.0 * corner_radius + m.clearance_pln;
  return give_finishing(make_bull_tool(diameter, shank_length, corner_radius, m.clearance_pln,
                                       m.feed_distance, m.stock_thickness, m.scale_factor),
                        m, out);
}

int kez_set_rough_ball_cutter(double diameter, double shank_length,
                              const kez_rough_mthd_var* record, tool** out) {
  if (record == nullptr || out == nullptr) return refuse(out);
  const kez_rough_mthd_var& r = *record;
  // The two zeros stand where the finishing entry passes stock thickness and scallop height.
  return give_roughing(make_ball_tool(diameter, shank_length, r.clearance_pln, r.feed_distance,
                                      0.0, 0.0, r.scale_factor),
                       tool_ball, out);
}

// With no stock passed the flat is not grown, so tool_flat fits the shape made.
int kez_set_rough_flat_cutter(double diameter, double shank_length,
                              const kez_rough_mthd_var* record, tool** out) {
  if (record == nullptr || out == nullptr) return refuse(out);
  const kez_rough_mthd_var& r = *record;
  return give_roughing(make_flat_tool(diameter, shank_length, r.clearance_pln, r.feed_distance,
                                      0.0, 0.0, r.scale_factor),
                       tool_flat, out);
}

// The record's clearance plane is scaled already; only the length is scaled here.
int kez_set_rough_taper_cutter(double diameter, double shank_length, double frustum_length,
                               double taper_angle, const kez_rough_mthd_var* record, tool** out) {
  if (record == nullptr || out == nullptr) return refuse(out);
  const kez_rough_mthd_var& r = *record;
  // With a frustum of 10, a scale of 2 and a clearance plane of 50 this is 1.5 * 10 * 2 + 50 = 80.
  // Scaling the plane as well would count the scale twice.
  kez_clearance_z = 1.5 * frustum_length * r.scale_factor + r.clearance_pln;
  return give_roughing(make_taper_tool(diameter, shank_length, frustum_length, taper_angle,
                                       r.clearance_pln, r.feed_distance, 0.0, r.scale_factor),
                       tool_taper, out);
}

int kez_set_rough_bull_cutter(double diameter, double shank_length, double corner_radius,
                              const kez_rough_mthd_var* record, tool** out) {
  if (record == nullptr || out == nullptr) return refuse(out);
  const kez_rough_mthd_var& r = *record;
  // A corner radius of 3 at scale 2 over a plane of 50 gives 2 * 3 * 2 + 50 = 62.
  kez_clearance_z = 2.0 * corner_radius * r.scale_factor + r.clearance_pln;
  return give_roughing(make_bull_tool(diameter, shank_length, corner_radius, r.clearance_pln,
                                      r.feed_distance, 0.0, r.scale_factor),
                       tool_bull, out);
}
