/*
 * Takes one milling command from a valid piece and a tool to the engine computation, in a single
 * pass that a cancelled dialog or pick ends. define_operation makes the operation object for the
 * command number and lets its dialog fill it; the flags set there decide which curves, points and
 * angles are picked next. The picks land in the operation or in a PickedCurve, the box is widened,
 * and run_driver hands the result to the kind's driver. The command number must match the object's
 * class, since the helpers downcast on it alone.
 */
#include "frame/operation_commands.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/cam_config.hpp"
#include "frame/computation_driver.hpp"
#include "frame/constant_z_op.hpp"
#include "frame/drive_curve_op.hpp"
#include "frame/frame_messages.hpp"
#include "frame/menu_dispatch.hpp"
#include "frame/piece.hpp"
#include "frame/piece_pick.hpp"
#include "frame/pplane_op.hpp"
#include "frame/radial_op.hpp"
#include "frame/remachining_op.hpp"
#include "frame/rough_op.hpp"
#include "frame/single_surface.hpp"
#include "frame/spiral_op.hpp"
#include "platform/host/host_api.hpp"

int16_t PickedCurve::pick_boundary(const char16_t* prompt) {
  pick = PICK_PAR{};
  pick.level = cad_cfg.pick_level;
  pick.filter = pick_filter_curves;
  pick.id = uint32_t(-1);
  pick.parent = 0;
  if (!pick_element_ext(&pick, prompt)) return 0;
  element.id = pick.id;
  element.parent = pick.parent;
  return polygonise_picked_curve();
}

// Works on pick.id, so a pick must have filled it first. The element becomes a spline, then points
// within the configured curve tolerance and angle. The bounds are refreshed only on success; after
// a 0 they are still those from before.
int16_t PickedCurve::polygonise_picked_curve() {
  Spline spline;
  if (!convert_E_Bsp(pick.id, &spline)) return 0;
  List<K_POINT> points(30);
  if (!spline.polygonise(cam_config.curve_tolerance, cam_config.max_angle_error, 100.0, 1e255, 1e255, &points))
    return 0;
  if (points.positions() < 2 || !polyline.create(&points, spline.closed)) return 0;
  update_xy_bounds();
  return 1;
}

void PickedCurve::update_xy_bounds() {
  // Starting inverted lets the first point set both ends: (0.01, 0.02) and (0.05, -0.01) give x
  // 0.01 to 0.05 and y -0.01 to 0.02. Without points the bounds stay inverted.
  min_x = min_y = std::numeric_limits<double>::max();
  max_x = max_y = -std::numeric_limits<double>::max();
  for (uint32_t p = 1; p <= polyline.points.positions(); ++p) {
    const K_POINT* point = polyline.points.get(p);
    if (!point) continue;
    min_x = std::min(min_x, point->x);
    min_y = std::min(min_y, point->y);
    max_x = std::max(max_x, point->x);
    max_y = std::max(max_y, point->y);
  }
}

int16_t pick_point_position(const char16_t* prompt, K_POINT& out) {
  PICK_PAR pick;
  pick.level = cad_cfg.pick_level;
  pick.filter = pick_filter_points;
  K_POINT at{};
  if (!pick_point(&pick, prompt, &at)) return 0;
  out = at;
  return 1;
}

bool operation_kind_built(unsigned cmd) {
  switch (cmd) {
    case 3: case 4: case 5: case 7: case 8: case 9: case 10: return true;
    case 6: return operation_context().waterline_toolpath != nullptr;
    default: return false;
  }
}

// The caller owns the result. Command numbers are not OperationKind values (spiral is command 4
// but kind 2), so one must not be cast to the other.
MachiningMethod* make_operation(unsigned cmd) {
  switch (cmd) {
    case 3: return new (std::nothrow) ParallelPlanesMethod;
    case 4: return new (std::nothrow) SpiralMethod;
    case 5: return new (std::nothrow) RadialMethod;
    case 6: return new (std::nothrow) ConstantZMethod;
    case 7: return new (std::nothrow) RoughMethod;
    case 8: return new (std::nothrow) DriveCurveMethod;
    case 9: return new (std::nothrow) SingleSurfaceMethod;
    case 10: return new (std::nothrow) RemachiningMethod;
    default: return nullptr;
  }
}

namespace {

// The question of a missing or invalid piece; 1 when the user picked a piece.
int16_t ask_for_piece(int message) {
  KuiWidget* root = kui_create_column(nullptr, 0);
  kui_create_text(root, frame_msg(message));
  // Only a dialog result of 2 goes on to the pick. The pick's own result then stands for the piece
  // check, so the command can continue with the new piece.
  if (kui_manage_dialog(root, 260, frame_msg(msg_box_title)) != 2) return 0;
  OperationContext& c = operation_context();
  return c.pick_piece ? c.pick_piece() : 0;
}

int16_t piece_ready() {
  OperationContext& c = operation_context();
  // An empty piece_built entry counts as no piece, while an empty piece_valid entry lets the piece
  // pass.
  if (!(c.piece_built && c.piece_built())) return ask_for_piece(msg_no_piece_defined);
  if (c.piece_valid && !c.piece_valid()) return ask_for_piece(msg_piece_not_valid);
  return 1;
}

K_POINT piece_min() { return K_POINT{piece.box_min[0], piece.box_min[1], piece.box_min[2]}; }
K_POINT piece_max() { return K_POINT{piece.box_max[0], piece.box_max[1], piece.box_max[2]}; }

// The box of the computation: the piece box widened to the boundary in x and y and by the stock
// oversize in z, or the dialog's limits widened by the oversize on all six sides.
void fix_box(MachiningMethod& op, const PickedCurve* boundary) {
  const double o = cam_config.stock_oversize;
  K_POINT lo{}, hi{};
  if (boundary) {
    lo = piece_min();
    hi = piece_max();
    // The union never shrinks the box: piece x 0 to 0.1 with boundary x -0.01 to 0.08 gives -0.01
    // to 0.1. Only z gets the oversize here; 0.002 turns z 0 to 0.05 into -0.002 to 0.052.
    lo.x = std::min(lo.x, boundary->min_x);
    lo.y = std::min(lo.y, boundary->min_y);
    hi.x = std::max(hi.x, boundary->max_x);
    hi.y = std::max(hi.y, boundary->max_y);
    lo.z -= o;
    hi.z += o;
  } else {
    // These are the limits the dialog left in the operation. Each pass would add the oversize
    // again, so this may run only once per operation.
    op.get_box(lo, hi);
    lo = K_POINT{lo.x - o, lo.y - o, lo.z - o};
    hi = K_POINT{hi.x + o, hi.y + o, hi.z + o};
  }
  op.set_box(lo, hi);
}

// What one command made so far, released on every way out.
struct CommandState {
  MachiningMethod* op = nullptr;
  ToolOutline* outline = nullptr;
  bool previewing = false;

  ~CommandState() {
    OperationContext& c = operation_context();
    // The preview was given the outline's pointer, so it has to stop before the outline is
    // released.
    if (previewing && c.stop_preview) c.stop_preview();
    if (outline && c.release_outline) c.release_outline(outline);
    delete op;
  }
  void stop_preview() {
    OperationContext& c = operation_context();
    if (previewing && c.stop_preview) c.stop_preview();
    previewing = false;
  }
};

// The prompt of the kind's boundary pick, or 0 when it picks none.
int boundary_prompt(unsigned cmd, const MachiningMethod& op) {
  switch (cmd) {
    case 3: case 4: case 6: case 7: return op.use_boundary == 1 ? msg_use_boundary : 0;
    case 5: return static_cast<const RadialMethod&>(op).use_outer_boundary ? msg_pick_outer_boundary : 0;
    default: return 0;
  }
}

// The boundary (or for the drive curve the curve) the kind picks. 0 when a pick failed.
int16_t pick_kind_curve(unsigned cmd, MachiningMethod& op, PickedCurve& curve, bool& boundary_picked) {
  boundary_picked = false;
  // boundary_picked stays false here, so the box comes from the dialog's limits and run_driver
  // passes the drive curve on by itself.
  if (cmd == 8) return curve.pick_boundary(frame_msg(msg_pick_drive_curve));  // always, whatever use_boundary says
  const int prompt = boundary_prompt(cmd, op);
  if (!prompt) return 1;
  if (!curve.pick_boundary(frame_msg(prompt))) return 0;
  boundary_picked = true;
  if (cam_config.debug) op.dump_debug(curve.polyline, 0);
  // The constant Z and rough drivers receive the operation but not the picked curve, so the
  // polyline has to be put into the operation.
  if (cmd == 6) static_cast<ConstantZMethod&>(op).set_polyline(curve.polyline);
  if (cmd == 7) static_cast<RoughMethod&>(op).boundary = curve.polyline;
  return 1;
}

// The radial operation's second curve (when asked for) and its centre.
int16_t pick_radial_curve_and_centre(RadialMethod& op) {
  if (op.use_inner_curve) {
    PickedCurve inner;
    if (!inner.pick_boundary(frame_msg(msg_pick_second_curve))) return 0;
    op.inner_curve = inner.polyline;
    if (cam_config.debug) op.dump_debug(inner.polyline, 1);
  }
  return pick_point_position(frame_msg(msg_pick_centre_point), op.centre);
}

// The angle of the direction from the centre to `at`, about the workplane's normal from its
// first axis.
double workplane_angle(const K_POINT& centre, const K_POINT& at) {
  K_POINT d{at.x - centre.x, at.y - centre.y, 0};
  const double length = std::hypot(d.x, d.y);
  // A point on the centre leaves a zero vector instead of dividing by zero. Otherwise only the
  // direction counts: centre (0.1, 0.1) and point (0.1, 0.3) give (0, 1, 0).
  if (length > 0) d = K_POINT{d.x / length, d.y / length, 0};
  return vector_angle(&wpl.axis, &d, &wpl.normal);
}

// Both angles are measured from op.centre, so the centre must have been picked before.
int16_t pick_radial_angles(RadialMethod& op) {
  K_POINT at{};
  if (op.pick_point(frame_msg(msg_pick_start_angle_point), at) != 1) return 0;
  op.start_angle = workplane_angle(op.centre, at);
  if (op.pick_point(frame_msg(msg_pick_end_angle_point), at) != 1) return 0;
  op.end_angle = workplane_angle(op.centre, at);
  return 1;
}

// The z range from two picked points: the first the highest, the second the lowest.
int16_t pick_z_range(MachiningMethod& op, double& min_z, double& max_z) {
  K_POINT at{};
  if (op.pick_point(frame_msg(msg_pick_highest_point), at) != 1) return 0;
  max_z = at.z;
  if (op.pick_point(frame_msg(msg_pick_lowest_point), at) != 1) return 0;
  min_z = at.z;
  // The points may be picked in either order: heights 0.01 then 0.04 first give max 0.01 and min
  // 0.04, and the swap turns them round.
  if (min_z > max_z) std::swap(min_z, max_z);
  return 1;
}

// The kind's picks after the start point. 0 when one failed.
int16_t pick_after_start(unsigned cmd, MachiningMethod& op) {
  if (cmd == 6 && static_cast<ConstantZMethod&>(op).pick_z_range == 1) {
    auto& z = static_cast<ConstantZMethod&>(op);
    return pick_z_range(op, z.min_z, z.max_z);
  }
  if (cmd == 7 && static_cast<RoughMethod&>(op).pick_z_range == 1) {
    auto& rough = static_cast<RoughMethod&>(op);
    return pick_z_range(op, rough.min_z, rough.max_z);
  }
  if (cmd == 5 && static_cast<RadialMethod&>(op).pick_angles) return pick_radial_angles(static_cast<RadialMethod&>(op));
  return 1;
}

// The kind's computation driver; its result is not looked at.
void run_driver(unsigned cmd, ToolShape* shape, MachiningMethod& op, const PickedCurve& curve, bool boundary_picked,
                const ToolOutline* outline) {
  switch (cmd) {
    case 6: compute_waterline(shape, static_cast<ConstantZMethod&>(op)); break;
    case 7: compute_rough(shape, static_cast<RoughMethod&>(op)); break;
    case 10: compute_remachining(shape, static_cast<RemachiningMethod&>(op)); break;
    case 8: compute_operation(shape, op, &curve.polyline); break;
    case 9:
      compute_single_surface(shape, static_cast<SingleSurfaceMethod&>(op), outline);
      clear_face_marks(piece);
      break;
    // Parallel planes, spiral and radial come here. Null tells the driver that no curve was
    // picked, which the address of an empty polyline would not.
    default: compute_operation(shape, op, boundary_picked ? &curve.polyline : nullptr); break;
  }
}

}  // namespace

int16_t define_operation(unsigned cmd) {
  PickedCurve curve;
  OperationContext& c = operation_context();
  if (!piece_ready()) return 0;
  ToolShape* shape = op_current_tool();
  if (!shape && c.select_tool) shape = c.select_tool();
  if (!shape) return 0;
  // Remachining is left out because the copy would overwrite the reference tool with the current
  // one.
  if (cmd != 10 && c.copy_tool_to_reference) c.copy_tool_to_reference();

  CommandState state;
  state.op = make_operation(cmd);
  if (!state.op) {
    kui_message_box(frame_msg(msg_box_title), 130, frame_msg(msg_out_of_memory));
    return 0;
  }
  MachiningMethod& op = *state.op;
  op.set_box(piece_min(), piece_max());
  if (!op.edit_parameters(shape)) return 0;
  // The dialog may have changed the current tool, so the pointer from before it is not used any
  // further.
  shape = op_current_tool();
  if (!shape) return 0;

  // The outline is kept even when no preview can start, because the single-surface driver takes it
  // as well.
  if (c.tool_outline && (state.outline = c.tool_outline(shape)) != nullptr && c.start_preview) {
    c.start_preview(state.outline);
    state.previewing = true;
  }
  bool boundary_picked = false;
  if (!pick_kind_curve(cmd, op, curve, boundary_picked)) return 0;
  if (cmd != 10) fix_box(op, boundary_picked ? &curve : nullptr);  // the remachining box stays
  if (cmd == 5 && !pick_radial_curve_and_centre(static_cast<RadialMethod&>(op))) return 0;
  if (op.use_start_point == 1 && op.pick_start_point() != 1) return 0;
  if (!pick_after_start(cmd, op)) return 0;

  // Only the preview ends here; the outline lives until state is destroyed, since run_driver still
  // passes it on.
  state.stop_preview();
  run_driver(cmd, shape, op, curve, boundary_picked, state.outline);
  return 1;
}
