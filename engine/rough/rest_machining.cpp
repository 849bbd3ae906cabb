/*
 * Runs rest machining from the engine parameters to a finished toolpath. run_rest_machining makes
 * and owns the lead, the record and the rest cutter; machine_rest_corners adds the previous cutter
 * and the boundary info, searches the corners and hands them to machine_corners. The paths of each
 * element are made, driven and joined in list order, so the order of the elements fixes the order
 * of cutting. The lead must outlive the joining, which reads it through the record.
 */
#include "engine/rough/rest_machining.hpp"

#include <cstdint>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/corner_search.hpp"
#include "engine/rough/cutter_entries.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/model_boundary_info.hpp"
#include "engine/rough/rest_path_joins.hpp"
#include "engine/rough/sharp_change.hpp"
#include "engine/rough/z_level_clock.hpp"

namespace {

constexpr double previous_shank_length = 50.0;
constexpr double record_check_clearance = 1.0;
constexpr double ms_per_minute = 60000.0;
// Engine message slots of the run.
constexpr int timing_message = 5;
constexpr int corner_message = 20;
constexpr int search_message = 21;
constexpr int no_faces_message = 22;

enum rest_style { along_corner = 0, across_corner = 1, pencil_next_to_faces = 2 };

// external_tp_display off from construction to `restore`.
class display_switch {
 public:
  display_switch() : kept_(kez_param_get_int(kez_params().external_tp_display)) {
    kez_param_set_int(&kez_params().external_tp_display, 0);
  }
  // No destructor does this, so each return after the construction has to call it first.
  void restore() const { kez_param_set_int(&kez_params().external_tp_display, kept_); }

 private:
  std::int32_t kept_;
};

// A style other than 0 and 1 ends at the pencil path, so 2 and 3 differ only in machine_corners,
// where 2 drops elements beforehand.
void element_paths(sharp_change_boundary& corners, int i, int style, tool* previous, tool* rest, fm_grid* grid,
                   double step, MCX_Lin_List* paths) {
  if (style == along_corner) corners.passes_along_corner(i, previous, rest, grid, step, paths);
  else if (style == across_corner) corners.passes_across_corner(i, previous, rest, grid, step, paths);
  else corners.pencil_pass(i, rest, grid, paths);
}

// The paths of element i, driven and joined to the toolpath as pass p.
void machine_element(sharp_change_boundary& corners, int i, int p, int style, tool* previous, tool* rest,
                     fm_grid* grid, method_var* method, double step, fm_toolpath* toolpath) {
  debug_line(kez_format_engine_message(corner_message));
  auto* paths = new MCX_Lin_List();
  element_paths(corners, i, style, previous, rest, grid, step, paths);
  rest_joiner join{toolpath, method->lead, rest, grid};
  for (int k = 0; k < paths->count; ++k) {
    auto* path = static_cast<kez_wire*>(lin_item_at(paths, k));
    // A path that gives no segment is passed over but still uses up its number k.
    if (toolpath_seg* segment = drive_rest_path(path, rest, grid, method, k, p)) join.append(segment);
  }
  // The wires made by element_paths belong to this function, and driving them does not need them
  // afterwards.
  for (int k = 0; k < paths->count; ++k) delete static_cast<kez_wire*>(lin_item_at(paths, k));
  lin_destroy(paths);
}

void machine_corners(sharp_change_boundary& corners, MCX_Lin_List* faces, int style, tool* previous, tool* rest,
                     fm_grid* grid, method_var* method, double step, fm_toolpath** out) {
  // Reached only when a corner was found, so a run without one leaves a null *out null.
  if (*out == nullptr) *out = new fm_toolpath();
  corners.order_elements();
  // Dropping comes before the loop, so the pass numbers i + 1 run without gaps over the elements
  // that remain.
  if (style == pencil_next_to_faces) corners.drop_elements_next_to(faces);
  for (int i = 0; i < corners.element_count(); ++i)
    machine_element(corners, i, i + 1, style, previous, rest, grid, method, step, *out);
}

bool holds_a_point(const fm_toolpath* toolpath) {
  for (int i = 0; i < toolpath->segment_count(); ++i)
    if (toolpath->segment_at(i)->count() > 0) return true;
  return false;
}

}  // namespace

int machine_rest_corners(fm_grid* grid, tool* rest, method_var* method, double previous_diameter, double step,
                         int style, fm_toolpath** out) {
  const std::int64_t started = z_level_clock_ms();
  tool* previous = nullptr;
  if (kez_set_ball_cutter(previous_diameter, previous_shank_length, method, &previous) == 0) return 0;
  const display_switch display;
  debug_line(kez_format_engine_message(search_message));
  if (build_model_boundary_info(grid) == 0) {
    display.restore();
    delete previous;
    debug_line(kez_frame().engine_messages().text(no_faces_message));
    return 0;
  }
  auto* faces = new MCX_Lin_List();
  auto* corners = new sharp_change_boundary();
  find_sharp_changes(grid, previous, rest, faces, corners, method);
  // The setting comes back before the machining and not at the end, because drive_rest_path draws
  // its segments only while it is on.
  display.restore();
  if (corners->element_count() > 0) machine_corners(*corners, faces, style, previous, rest, grid, method, step, out);
  // Covers the search and the machining together: 90000 ms are reported as 1.5.
  const double minutes = static_cast<double>(z_level_clock_ms() - started) / ms_per_minute;
  debug_line(kez_format_engine_message(timing_message, {minutes}));
  delete corners;
  lin_destroy(faces);
  clear_model_boundary_info();
  delete previous;
  if (*out != nullptr) rest_joiner{*out, method->lead, rest, grid}.finish();
  return 1;
}

int run_rest_machining(fm_grid* grid, kez_box* box, fm_toolpath** out) {
  // *out is not cleared here but is read at the end, so it must come in as null or as a valid
  // toolpath.
  if (out == nullptr) return 0;
  kez_lead* lead = kez_frame().set_lead_conditions_engine();
  if (lead == nullptr) return 0;
  kez_engine_parameters& p = kez_params();
  auto value = [](const kez_param& param) { return kez_param_get_double(param); };
  method_var* record = nullptr;
  kez_set_drive_curve_method_var(box, lead, value(p.clearance_pln), value(p.feed_distance), value(p.ftol),
                                 value(p.min_stepfor), value(p.face_thickness), record_check_clearance,
                                 value(p.min_z), kez_param_get_int(p.transition), value(p.scale_factor), &record);
  if (record == nullptr) {
    delete lead;
    return 0;
  }
  tool* rest = nullptr;
  if (kez_set_ball_cutter(value(p.left_tool_dia), value(p.shank_length), record, &rest) == 0) {
    debug_line("Cannot set cutter");
    delete record;
    delete lead;
    return 0;
  }
  // The result is not looked at: *out alone decides below, which also covers a run that completed
  // without finding a corner.
  machine_rest_corners(grid, rest, record, value(p.tool_diameter), value(p.left_stp_over),
                       kez_param_get_int(p.left_mach_style), out);
  delete lead;
  delete record;
  delete rest;
  // The toolpath is made before the first path is driven, so it can exist without a point when the
  // paths were all left out.
  if (*out != nullptr && !holds_a_point(*out)) {
    (*out)->free_segments();
    delete *out;
    *out = nullptr;
  }
  return *out != nullptr ? 1 : 0;
}
