#include "frame/single_surface.hpp"

#include <cmath>

#include "common/units.hpp"
#include "engine/core/toolpath.hpp"
#include "frame/cam_config.hpp"
#include "frame/common/new_msg_format.hpp"
#include "frame/computation_driver.hpp"
#include "frame/computation_steps.hpp"
#include "frame/engine_services.hpp"
#include "frame/frame_messages.hpp"
#include "frame/iso_curves.hpp"
#include "frame/toolpath_conversion.hpp"
#include "platform/host/host_api.hpp"

namespace {

void show_curve_number(int32_t i) {
  sb_draw_text(1, msg_format_int(frame_msg(msg_pass), i).c_str());
}

// Point classes that cut (or link at feed over the model).
bool cutting_class(int c) { return c == 0 || c >= 6; }

// Whether the point after a point of class `c` is left out of a pass at `position`: the first
// pass drops what follows the lift and the retract, a middle pass everything but the cut, the
// last pass the approach.
bool skipped_after(int c, int16_t position) {
  if (position == first_pass) return c == 1 || c == 5;
  if (position == middle_pass) return !cutting_class(c);
  return c >= 2 && c <= 4;
}

bool same_point(const fm_position& a, const fm_position& b) {
  return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 && std::fabs(a.z - b.z) < 1e-6;
}

// The cutter's position of an engine location as a host point of class `c`.
bool pass_point(const fm_position& at, int c, const ToolShape* shape, K_GOTO& g) {
  g = K_GOTO{in_metres(at.x), in_metres(at.y), in_metres(at.z), 0, 0};
  return set_surface_goto_type(c, g, shape) != 0;
}

// The engine result's points as the pass at `position` into `work` (the result's last point
// never goes in). False for a class above 9.
bool collect_pass(const fm_toolpath& result, int16_t position, const ToolShape* shape, List<K_GOTO>& work) {
  const kez_cutter_tip* previous = result.first_segment()->at(0);
  for (int s = 0; s < result.segment_count(); ++s) {
    const toolpath_seg* segment = result.segment_at(s);
    for (int i = 0; segment && i < segment->count(); ++i) {
      const kez_cutter_tip* current = segment->at(i);
      if (!current) continue;
      if (skipped_after(previous->point_class(), position)) {
        previous = current;
        continue;
      }
      if (same_point(previous->position, current->position)) continue;
      K_GOTO g{};
      if (!pass_point(previous->position, previous->point_class(), shape, g) || !work.append(g)) return false;
      if (position != last_pass && current->point_class() == 5) {
        if (!pass_point(current->position, 0, shape, g) || !work.append(g)) return false;
      }
      previous = current;
    }
  }
  return true;
}

// Appends a link point at (x, y, z) of `type` with `feed`.
int16_t append_link(K_TOOLPATH& path, double x, double y, double z, uint8_t type, float feed) {
  K_GOTO g{x, y, z, 0, feed};
  g.set_type(type);
  g.set_link(path.points->len + 1);
  return path.AppendGoto(g);
}

// The curve as a polyline at the curve tolerance; false when it gives fewer than two points.
bool curve_points(const Spline& curve, List<K_POINT>& points) {
  return curve.polygonise(cam_config.curve_tolerance, cam_config.max_angle_error, 0, 1e255, 1e255, &points) != 0;
}

// What became of curve i on its way to a drive polyline.
enum class CurveOutcome { made, left_out, failed };

// Curve i as a drive polyline, reversed when `reverse`: left out when the operation cannot give
// the curve, failed when its polygon cannot be made.
CurveOutcome drive_curve(int32_t i, bool reverse, Polyline& polyline) {
  Spline curve;
  if (make_iso_curve(i, curve) != 0) return CurveOutcome::left_out;
  if (reverse) curve.reverse();
  List<K_POINT> points(30);
  return curve_points(curve, points) && polyline.create(&points, false) ? CurveOutcome::made : CurveOutcome::failed;
}

// The engine's path along `polyline`; 0 after message 49 or 50.
int16_t run_drive_curve(SingleSurfaceMethod& op, const Polyline& polyline, method_var* record, ::tool* cutter,
                        driver** generator, fm_toolpath** result) {
  OperationContext& c = operation_context();
  reset_debug_points();
  if (!op.setup_boundary(&polyline, record, generator) || !*generator)
    return computation_error(msg_no_boundary_or_pattern);
  set_status_echo(0);
  fm_grid* grid = c.piece_grid ? c.piece_grid() : nullptr;
  const int made = c.drive_path_toolpath && c.drive_path_toolpath(grid, cutter, *generator, record, result);
  set_status_echo(1);
  return made && *result ? 1 : computation_error(msg_no_toolpath);
}

void free_generator(driver*& generator) {
  OperationContext& c = operation_context();
  if (generator && c.free_driver) c.free_driver(generator);
  generator = nullptr;
}

void free_result(fm_toolpath* result) {
  OperationContext& c = operation_context();
  if (c.free_toolpath) c.free_toolpath(result);
}

// The passes of the curves one by one; 0 after a message, or when a pass cannot be converted.
int16_t compute_passes(int32_t count, SingleSurfaceMethod& op, method_var* record, ::tool* cutter,
                       K_TOOLPATH& path, const ToolShape* shape) {
  bool reverse = false;
  for (int32_t i = 1; i <= count; ++i) {
    show_curve_number(i);
    Polyline polyline;
    const CurveOutcome outcome = drive_curve(i, reverse, polyline);
    if (outcome == CurveOutcome::left_out) continue;  // the direction stays
    if (outcome == CurveOutcome::failed) return 0;
    driver* generator = nullptr;
    fm_toolpath* result = nullptr;
    if (!run_drive_curve(op, polyline, record, cutter, &generator, &result)) {
      free_generator(generator);
      return 0;
    }
    // Positions follow the path, not the curve's number, since curves can be left out.
    const int16_t position = path.points->positions() == 0 ? first_pass : i == count ? last_pass : middle_pass;
    const int16_t converted = convert_surface_pass(path, result, position, op, shape);
    free_result(result);
    free_generator(generator);
    if (!converted) {
      cl_delete_clist(cad_cfg.temporary_list);
      return 0;
    }
    if (op.zig_zag == 1) reverse = !reverse;
  }
  return 1;
}

// The cutter and the method record, freed on every way out (the pools keep the rest).
struct SurfaceEngineObjects {
  method_var* record = nullptr;
  ::tool* cutter = nullptr;
  driver* generator = nullptr;
  ~SurfaceEngineObjects() {
    OperationContext& c = operation_context();
    free_generator(generator);
    if (cutter && c.free_cutter) c.free_cutter(cutter);
    if (record && c.free_method) c.free_method(record);
  }
};

}  // namespace

int16_t set_surface_goto_type(int point_class, K_GOTO& g, const ToolShape* shape) {
  uint8_t type = 0;
  float feed = 0;
  if (!point_class_move(point_class, conversion_settings(nullptr, shape), type, feed)) return 0;
  g.set_type(type);
  g.feed = feed;
  return 1;
}

int16_t link_surface_passes(K_TOOLPATH& path, const List<K_GOTO>& pass, const SingleSurfaceMethod& op) {
  K_GOTO* last = path.points ? path.points->get(path.points->positions()) : nullptr;
  const K_GOTO* first = pass.get(1);
  if (!last || !first) return 0;
  const K_GOTO from = *last, to = *first;
  if (op.zig_zag == 0 || op.transition == 0) {
    last->set_type(goto_retract);
    return append_link(path, from.x, from.y, op.clearance_z, goto_clearance, from.feed) &&
           append_link(path, to.x, to.y, op.clearance_z, goto_approach, from.feed) &&
           append_link(path, to.x, to.y, to.z + op.safety_distance, goto_lead_in, from.feed);
  }
  if (op.transition != 2 || !off_tolerance(std::fabs(from.z - to.z))) return 1;
  // The move between the passes travels at the higher of the two heights.
  if (to.z >= from.z) {
    last->set_type(goto_retract);
    return append_link(path, from.x, from.y, to.z, goto_lead_in, from.feed);
  }
  last->set_type(goto_clearance);
  return append_link(path, to.x, to.y, from.z, goto_lead_in, from.feed);
}

int16_t convert_surface_pass(K_TOOLPATH& path, const fm_toolpath* result, int16_t position,
                             const SingleSurfaceMethod& op, const ToolShape* shape) {
  List<K_GOTO> work(1024);
  const toolpath_seg* first = result ? result->first_segment() : nullptr;
  if (!first || first->count() == 0 || !first->at(0)) return 0;
  if (!collect_pass(*result, position, shape, work)) return 0;
  if (position != first_pass && !link_surface_passes(path, work, op)) return 0;
  for (uint32_t p = 1; p <= work.positions(); ++p) {
    K_GOTO g = *work.get(p);
    g.set_link(path.points->len + 1);
    if (!path.AppendGoto(g)) return 0;
  }
  if (position == last_pass && path.points->positions()) path.points->get(path.points->positions())->set_link(0);
  return 1;
}

int16_t compute_surface_in_one(int32_t count, SingleSurfaceMethod& op, method_var* record, ::tool* cutter,
                               driver** generator, K_TOOLPATH& path, const ToolShape* shape) {
  List<K_POINT> all(512);
  bool reverse = false;
  for (int32_t i = 1; i <= count; ++i) {
    show_curve_number(i);
    Spline curve;
    if (make_iso_curve(i, curve) != 0) continue;
    if (reverse) curve.reverse();
    if (!curve_points(curve, all)) return 0;
    reverse = !reverse;
  }
  Polyline polyline;
  if (!polyline.create(&all, false)) return computation_error(msg_no_toolpath);  // no curve could be had
  fm_toolpath* result = nullptr;
  if (!run_drive_curve(op, polyline, record, cutter, generator, &result)) return 0;
  const int16_t converted = convert_engine_toolpath(path, result, conversion_settings(nullptr, shape));
  free_result(result);
  if (!converted) cl_delete_clist(cad_cfg.temporary_list);
  return converted;
}

int16_t compute_single_surface(const ToolShape* shape, SingleSurfaceMethod& op, const ToolOutline*) {
  OperationContext& c = operation_context();
  begin_computation(op);
  SurfaceEngineObjects made;
  if (!op.setup_method(shape, &made.record) || !made.record) return computation_error(msg_no_method);
  if (!c.finish_cutter || !c.finish_cutter(shape, made.record, &made.cutter) || !made.cutter)
    return computation_error(msg_no_cutter_or_boundary);
  int32_t count = 0;
  if (op.prepare_iso_curves(count) != 0) return 0;
  K_TOOLPATH path;
  if (!path.New(1024)) return 0;
  if (op.zig_zag == 1 && op.transition == 1) {
    if (!compute_surface_in_one(count, op, made.record, made.cutter, &made.generator, path, shape)) return 0;
  } else {
    if (!compute_passes(count, op, made.record, made.cutter, path, shape)) return 0;
    const uint32_t n = path.points->positions();
    if (n == 0) return computation_error(msg_no_toolpath);  // every curve was left out
    path.points->get(n)->set_link(0);
  }
  return store_toolpath(op, shape, path);
}
