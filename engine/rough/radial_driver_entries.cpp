/*
 * Checks and prepares the boundaries of a radial driver, then creates it with one wire or two.
 * kez_create_radial_driver scales the centre, offsets the wires by the tool radius for two values
 * of boundary_c, and calls make_radial_driver or make_radial2_driver. These refuse an open wire,
 * or a centre that a wire does not hold, with a message and a null driver, which comes back as 0.
 */
#include "engine/rough/radial_driver_entries.hpp"

#include "engine/core/engine_list.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/point_in_profile.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/offset_profile.hpp"
#include "engine/finish/radial_stroke.hpp"
#include "engine/rough/method_var.hpp"

namespace {

// Engine messages go out as they stand: they are never used as formats.
void show_message(int slot) {
  const char* text = kez_frame().engine_messages().text(slot);
  debug_line(text != nullptr ? text : "");
}

int closed_or_say(const kez_wire* w) {
  if (w->is_closed() != 0) return 1;
  show_message(0);
  return 0;
}

int holds_or_say(const kez_wire& w, const fm_position& centre) {
  if (point_in_profile(w, kez_vector(1.0, 0.0, 0.0), centre) != 0) return 1;
  show_message(18);
  return 0;
}

// The offset is taken only when it is a single piece; with none or several the wire is returned as
// given. The chosen profile outlives the list that is destroyed here.
kez_wire* offset_or_same(kez_wire* wire, double d, short side) {
  MCX_Lin_List* results = new MCX_Lin_List();
  offset_profile(*wire, d, side, results);
  kez_wire* chosen = wire;
  if (results->count == 1) chosen = static_cast<kez_profile*>(lin_item_at(results, 0));
  lin_destroy(results);
  return chosen;
}

}  // namespace

driver* make_radial_driver(kez_wire* boundary, const fm_position* centre, double radial_angle,
                           double min_stepfwd, double ftol, std::int32_t transition,
                           std::int32_t zig_zag, std::int32_t radialout, double start_angle,
                           double end_angle, std::int32_t boundary_c) {
  if (boundary == nullptr || centre == nullptr) return nullptr;
  // Closedness is tested first, so an open wire gives message 0 and the centre is not tested
  // against it.
  if (closed_or_say(boundary) == 0 || holds_or_say(*boundary, *centre) == 0) return nullptr;
  return new radial_stroke(boundary, radial_angle, ftol, min_stepfwd, centre, start_angle,
                           end_angle, boundary_c, zig_zag, transition, radialout);
}

driver* make_radial2_driver(kez_wire* outer, kez_wire* inner, const fm_position* centre,
                            double radial_angle, double min_stepfwd, double ftol,
                            std::int32_t transition, std::int32_t zig_zag, std::int32_t radialout,
                            double start_angle, double end_angle, std::int32_t boundary_c) {
  if (outer == nullptr || inner == nullptr || centre == nullptr) return nullptr;
  if (closed_or_say(outer) == 0 || closed_or_say(inner) == 0) return nullptr;
  // The centre must lie inside both wires. The inner one is tested first, so a centre outside both
  // gives one message.
  if (holds_or_say(*inner, *centre) == 0 || holds_or_say(*outer, *centre) == 0) return nullptr;
  return new radial_stroke2(outer, inner, radial_angle, ftol, min_stepfwd, centre, start_angle,
                            end_angle, boundary_c, zig_zag, transition, radialout);
}

int kez_create_radial_driver(method_var* record, kez_wire* outer, kez_wire* inner,
                             double tool_diameter, fm_position* centre, driver** out,
                             double start_angle, double end_angle) {
  if (out == nullptr || record == nullptr) return 0;
  // The caller's own point is scaled in place, so a second call with the same point scales it
  // again.
  if (centre != nullptr) {
    centre->x *= record->scale_factor;
    centre->y *= record->scale_factor;
    centre->z *= record->scale_factor;
  }
  // Without an outer wire nothing is built: the result tells whether *out already held a driver,
  // and the centre has been scaled all the same.
  if (outer == nullptr) return *out != nullptr ? 1 : 0;
  // Half the scaled diameter: a diameter of 10 at factor 2 gives 10.
  const double d = tool_diameter * record->scale_factor * 0.5;
  // The inner wire is offset to the opposite side from the outer one, and values other than 0 and
  // 2 leave both as they are. The centre is tested later, against the wires as they stand after
  // this step.
  if (record->boundary_c == 2) {
    outer = offset_or_same(outer, d, 2);
    if (inner != nullptr) inner = offset_or_same(inner, d, 1);
  } else if (record->boundary_c == 0) {
    outer = offset_or_same(outer, d, 1);
    if (inner != nullptr) inner = offset_or_same(inner, d, 2);
  }
  if (inner != nullptr)
    *out = make_radial2_driver(outer, inner, centre, record->radial_angle, record->min_stepfwd,
                               record->ftol, record->transition, record->zig_zag,
                               record->radialout, start_angle, end_angle, record->boundary_c);
  else
    *out = make_radial_driver(outer, centre, record->radial_angle, record->min_stepfwd,
                              record->ftol, record->transition, record->zig_zag, record->radialout,
                              start_angle, end_angle, record->boundary_c);
  return *out != nullptr ? 1 : 0;
}
