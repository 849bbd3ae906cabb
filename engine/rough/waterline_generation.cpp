/*
 * Prepares a waterline run and hands it to waterline_loop: it refuses missing input, copies the
 * milling style and start point from the shared engine parameters into the record, and builds one
 * closed boundary profile, from the caller's wire or the record's box. Heights and the box are
 * scaled here, and the loop scales the toolpath back.
 */
#include "engine/rough/waterline_generation.hpp"

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/waterline_loop.hpp"

namespace {

constexpr int closed_min_nodes = 4;  // three points and the first again

void check_milling_style(method_var& record) {
  kez_param& style = kez_params().milling_style;
  const int value = kez_param_get_int(style);
  if (value > 2 || value < 0) {
    kez_param_set_int(&style, 0);
    debug_line("Wrong Direction - Setting to CCW");
  }
  record.milling_style = static_cast<std::int16_t>(kez_param_get_int(style));
}

void set_start_point(method_var& record) {
  kez_engine_parameters& p = kez_params();
  const double s = record.scale_factor;
  record.start_x = kez_param_get_double(p.start_x) * s;
  record.start_y = kez_param_get_double(p.start_y) * s;
  record.start_z = kez_param_get_double(p.start_z) * s;
}

// The caller's boundary as a closed profile of its own, or null when it encloses nothing.
kez_profile* closed_copy(const kez_wire& boundary) {
  auto* copy = new kez_profile(boundary);
  // Closing comes before counting: an open triangle of three points grows to four and passes,
  // while A, B, A stays at three and is refused.
  if (copy->head != nullptr && !copy->is_closed()) copy->append_point(copy->head->point());
  if (copy->count < closed_min_nodes) {
    delete copy;
    return nullptr;
  }
  return copy;
}

}  // namespace

// Only the box is scaled, not the diameter: a side from 0 to 4 at scale 10 with diameter 10 gives
// h 7.5 and runs from -7.5 to 47.5.
kez_profile* waterline_box_boundary(const kez_box& box, double scale, double diameter) {
  const double h = diameter * 0.5 * 1.5;
  const double x0 = box.min_x * scale - h, y0 = box.min_y * scale - h;
  const double x1 = box.max_x * scale + h, y1 = box.max_y * scale + h;
  auto* rectangle = new kez_profile();
  for (const fm_position& p : {fm_position(x0, y0, 0.0), fm_position(x1, y0, 0.0), fm_position(x1, y1, 0.0),
                               fm_position(x0, y1, 0.0), fm_position(x0, y0, 0.0)})
    rectangle->append_point(p);
  return rectangle;
}

int kez_gen_waterline_toolpath(double min_z, double max_z, fm_grid* grid, tool* cutter, method_var* record,
                               kez_wire* boundary, fm_toolpath** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  if (cutter == nullptr || record == nullptr || grid == nullptr) return 0;
  if (boundary == nullptr && record->box == nullptr) return 0;
  // These two write to the parameters and the record before the boundary is examined, so their
  // changes remain even when it is refused below.
  check_milling_style(*record);
  set_start_point(*record);
  kez_profile* level_boundary = nullptr;
  if (boundary != nullptr) {
    level_boundary = closed_copy(*boundary);
    if (level_boundary == nullptr) return 0;
    kez_param_set_int(&kez_params().constraint, 1);
  } else {
    level_boundary = waterline_box_boundary(*record->box, record->scale_factor, cutter->diameter);
    kez_param_set_int(&kez_params().constraint, 0);
  }
  const double s = record->scale_factor;
  *out = waterline_loop(min_z * s, max_z * s, grid, cutter, record, level_boundary);
  // The loop gives null when the user escapes, which becomes 0 here.
  return *out != nullptr ? 1 : 0;
}
