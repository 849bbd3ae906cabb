/*
 * Turns a closed boundary into a spiral pattern's driver, with ownership of the wire passed down
 * on the way. The entry copies the caller's boundary, swaps the copy for its offset where the
 * record asks for one, and hands the wire to the factory, whose pattern then owns it. When the
 * factory refuses, the wire is still the entry's, which deletes it and returns 0.
 */
#include "engine/rough/spiral_driver_entries.hpp"

#include "engine/core/engine_list.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/offset_profile.hpp"
#include "engine/finish/spiral_stroke.hpp"
#include "engine/rough/method_var.hpp"

namespace {

// The only offset of the wire by d to the side, or null when there is none or several.
kez_wire* single_offset(const kez_wire& wire, double d, short side) {
  MCX_Lin_List* results = new MCX_Lin_List();
  offset_profile(wire, d, side, results);
  kez_wire* only = nullptr;
  if (results->count == 1) only = static_cast<kez_profile*>(lin_item_at(results, 0));
  // Destroying the list leaves its profiles alive, so the single result can still be returned; it
  // then belongs to the caller.
  lin_destroy(results);
  return only;
}

}  // namespace

driver* make_spiral_driver(kez_wire* boundary, double step_over, double min_stepfwd, double ftol,
                           std::int32_t transition, std::int16_t spiral_in,
                           std::int32_t boundary_c) {
  if (boundary == nullptr) return nullptr;
  if (boundary->is_closed() == 0) {
    const char* text = kez_frame().engine_messages().text(0);
    debug_line(text != nullptr ? text : "");
    return nullptr;
  }
  // Offsetting by nothing (or growing) would never end the rings.
  if (!(step_over > kez_zero_length)) return nullptr;
  kez_transf identity;
  auto* spiral = new spiral_stroke(boundary, identity, step_over, 0.0, ftol, min_stepfwd,
                                   transition, spiral_in, boundary_c);
  spiral->set_direction(0);
  return spiral;
}

int kez_create_spiral_driver(method_var* record, kez_wire* boundary, double tool_diameter,
                             driver** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  if (record == nullptr || boundary == nullptr) return 0;
  kez_wire* used = kez_wire::copy_from(*boundary);
  const double d = tool_diameter * 0.5;
  kez_wire* offset = nullptr;
  // A tool diameter of 10 offsets by 5. For other values of boundary_c, or when the offset gives
  // no profile or several, offset stays null and the plain copy goes on to the factory.
  if (record->boundary_c == 0) offset = single_offset(*used, d, 1);
  if (record->boundary_c == 2) offset = single_offset(*used, d, 2);
  if (offset != nullptr) {
    delete used;
    used = offset;
  }
  *out = make_spiral_driver(used, record->step_over, record->min_stepfwd, record->ftol,
                            record->transition, record->spiral_in, record->boundary_c);
  if (*out == nullptr) delete used;  // refused: nobody took the copy
  return *out != nullptr ? 1 : 0;
}
