/*
 * Turns a method_var record and a wire into a heap-allocated driver. The parallel entry first
 * settles which wire to use, through offset_boundary when the record asks for it, and
 * make_parallel_driver can still refuse that wire; the drive-curve entry goes straight to
 * make_arb_driver. Both entries null the out pointer before their other checks and finish in give,
 * so the returned 1 or 0 matches the pointer left in out.
 */
#include "engine/rough/driver_entries.hpp"

#include "engine/core/engine_list.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/offset_profile.hpp"
#include "engine/finish/parallel_stroke.hpp"
#include "engine/rough/method_var.hpp"

namespace {

// Engine message 0 as it stands: it is never used as a format.
void show_open_boundary() {
  const char* text = kez_frame().engine_messages().text(0);
  debug_line(text != nullptr ? text : "");
}

int give(driver* d, driver** out) {
  *out = d;
  return d != nullptr ? 1 : 0;
}

}  // namespace

kez_wire* offset_boundary(kez_wire* boundary, double d, short side) {
  MCX_Lin_List* results = new MCX_Lin_List();
  offset_profile(*boundary, d, side, results);
  kez_wire* chosen = boundary;
  // A count of 0 or of 2 and more keeps the caller's wire, so the result can be the argument
  // itself and must not be deleted as if it were new.
  if (results->count == 1) chosen = static_cast<kez_profile*>(lin_item_at(results, 0));
  // Only the list goes here: the chosen profile is still returned afterwards.
  lin_destroy(results);
  return chosen;
}

driver* make_parallel_driver(kez_wire* boundary, double step_over, double stroke_angle,
                             double min_stepfwd, double ftol, std::int32_t transition,
                             std::int32_t zig_zag, std::int32_t boundary_c,
                             std::int32_t limit_stroke) {
  if (boundary == nullptr) return nullptr;
  if (boundary->is_closed() == 0) {
    show_open_boundary();
    return nullptr;
  }
  kez_transf identity;
  kez_transf::set_identity(&identity);
  // The constructor takes ftol before min_stepfwd and limit_stroke before boundary_c, the reverse
  // of this function's parameters; the types match, so a swap would compile unnoticed.
  auto* p = new parallel_stroke(boundary, identity, step_over, stroke_angle, ftol, min_stepfwd,
                                transition, zig_zag, limit_stroke, boundary_c);
  p->set_direction(0);
  p->toggle_direction();
  return p;
}

int kez_create_parallel_driver(method_var* record, kez_wire* boundary, double tool_diameter,
                               driver** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  if (record == nullptr || boundary == nullptr) return 0;
  const double d = tool_diameter * 0.5;
  kez_wire* used = boundary;
  // Both tests read the record, so at most one offset is made; a diameter of 10 offsets by 5.
  if (record->boundary_c == 0) used = offset_boundary(boundary, d, 1);
  if (record->boundary_c == 2) used = offset_boundary(boundary, d, 2);
  return give(make_parallel_driver(used, record->step_over, record->stroke_angle,
                                   record->min_stepfwd, record->ftol, record->transition,
                                   record->zig_zag, record->boundary_c, record->limit_stroke),
              out);
}

int kez_create_drive_curve_driver(method_var* record, kez_wire* curve, driver** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  if (record == nullptr || curve == nullptr) return 0;
  return give(make_arb_driver(curve, record->step_over, record->min_stepfwd, record->ftol,
                              record->transition, record->zig_zag, record->boundary_c, 0),
              out);
}
