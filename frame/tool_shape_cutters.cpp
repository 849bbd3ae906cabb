/*
 * Fills a table of eight function pointers with wrappers that pass their arguments to the engine
 * unchanged and return its answer, and hands out the one table the process shares.
 */
#include "frame/tool_shape_cutters.hpp"

#include "engine/rough/cutter_entries.hpp"

namespace {

// The engine's entries, behind the table so tests can put recording ones in their place.
CutterEntries engine_entries() {
  CutterEntries e;
  e.ball = [](double d, double shank, method_var* r, tool** out) { return kez_set_ball_cutter(d, shank, r, out); };
  e.flat = [](double d, double shank, method_var* r, tool** out) { return kez_set_flat_cutter(d, shank, r, out); };
  // Frustum and angle are both doubles, so swapping them would still compile; the order here has
  // to match both the slot and the engine call.
  e.taper = [](double d, double shank, double frustum, double angle, method_var* r, tool** out) {
    return kez_set_taper_cutter(d, shank, frustum, angle, r, out);
  };
  e.bull = [](double d, double shank, double corner, method_var* r, tool** out) {
    return kez_set_bull_cutter(d, shank, corner, r, out);
  };
  e.rough_ball = [](double d, double shank, kez_rough_mthd_var* r, tool** out) {
    return kez_set_rough_ball_cutter(d, shank, r, out);
  };
  e.rough_flat = [](double d, double shank, kez_rough_mthd_var* r, tool** out) {
    return kez_set_rough_flat_cutter(d, shank, r, out);
  };
  e.rough_taper = [](double d, double shank, double frustum, double angle, kez_rough_mthd_var* r, tool** out) {
    return kez_set_rough_taper_cutter(d, shank, frustum, angle, r, out);
  };
  e.rough_bull = [](double d, double shank, double corner, kez_rough_mthd_var* r, tool** out) {
    return kez_set_rough_bull_cutter(d, shank, corner, r, out);
  };
  return e;
}

}  // namespace

CutterEntries& cutter_entries() {
  // Filled at the first call only; since callers get a reference, an entry replaced through it
  // stays replaced until it is put back.
  static CutterEntries entries = engine_entries();
  return entries;
}
