/*
 * Checks the caller's arguments, prepares a flat copy of the stock contour and runs one of two
 * roughing loops on it. Both entries go through generate and differ only in the loop function they
 * pass. Success is read from *out alone, because the loops return nothing.
 */
#include "engine/rough/rough_generation_entries.hpp"

#include "engine/core/engine_parameters.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/rough_loop.hpp"

namespace {

using rough_loop_fn = void (*)(const kez_wire*, double, double, double, double, double, fm_grid*, tool*,
                               MCX_Lin_List*, kez_rough_mthd_var*, MCX_Lin_List*, fm_toolpath**);

int generate(rough_loop_fn loop, const kez_wire* stock, double min_z, double max_z, fm_grid* grid, tool* cutter,
             MCX_Lin_List* flat_lands, kez_rough_mthd_var* record, MCX_Lin_List* drills, fm_toolpath** out) {
  // Without out there is nowhere to put a result. Otherwise it is cleared before the other checks,
  // so a refused call leaves null there.
  if (out == nullptr) return 0;
  *out = nullptr;
  // flat_lands is not tested, because null is a valid value for it.
  if (stock == nullptr || stock->head == nullptr || grid == nullptr || cutter == nullptr || record == nullptr ||
      drills == nullptr)
    return 0;
  kez_profile* planar = planar_stock_copy(*stock);
  const kez_engine_parameters& p = kez_params();
  // The start point and z range go in unscaled; the loop multiplies them by the record's scale.
  loop(planar, kez_param_get_double(p.start_x), kez_param_get_double(p.start_y), kez_param_get_double(p.start_z),
       min_z, max_z, grid, cutter, flat_lands, record, drills, out);
  delete planar;
  return *out != nullptr ? 1 : 0;
}

}  // namespace

kez_profile* planar_stock_copy(const kez_wire& stock) {
  auto* copy = new kez_profile(stock);
  copy->remove_collinear();
  // The z comes from the head left after the collinear points are gone: nodes at 5, 5.2 and 4.9
  // all end at 5. An empty contour never enters the loop, so its null head is not read.
  for (kez_coords* n = copy->head; n != nullptr; n = n->next) n->z = copy->head->z;
  return copy;
}

int kez_gen_rough_spiral_toolpath(const kez_wire* stock, double min_z, double max_z, fm_grid* grid, tool* cutter,
                                  MCX_Lin_List* flat_lands, kez_rough_mthd_var* record, MCX_Lin_List* drills,
                                  fm_toolpath** out) {
  return generate(rough_spiral_loop, stock, min_z, max_z, grid, cutter, flat_lands, record, drills, out);
}

int kez_gen_rough_zigzag_toolpath(const kez_wire* stock, double min_z, double max_z, fm_grid* grid, tool* cutter,
                                  MCX_Lin_List* flat_lands, kez_rough_mthd_var* record, MCX_Lin_List* drills,
                                  fm_toolpath** out) {
  return generate(rough_zigzag_loop, stock, min_z, max_z, grid, cutter, flat_lands, record, drills, out);
}
