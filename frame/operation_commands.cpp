#include "frame/operation_commands.hpp"

#include <algorithm>
#include <limits>

#include "frame/cam_config.hpp"
#include "frame/computation_driver.hpp"
#include "frame/frame_messages.hpp"
#include "frame/piece.hpp"
#include "frame/pplane_op.hpp"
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

int16_t PickedCurve::polygonise_picked_curve() {
  Spline spline;
  if (!convert_E_Bsp(pick.id, &spline)) return 0;
  if (spline.points.positions() < 2) return 0;
  if (!polyline.create(&spline.points, spline.closed)) return 0;
  update_xy_bounds();
  return 1;
}

void PickedCurve::update_xy_bounds() {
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

MachiningMethod* make_operation(unsigned cmd) {
  switch (cmd) {
    case 3: return new (std::nothrow) ParallelPlanesMethod;
    default: return nullptr;  // the other kinds are not in this build
  }
}

bool operation_kind_built(unsigned cmd) { return cmd == 3; }

namespace {

// The question of a missing or invalid piece; 1 when the user picked a piece.
int16_t ask_for_piece(int message) {
  KuiWidget* root = kui_create_column(nullptr, 0);
  kui_create_text(root, frame_msg(message));
  if (kui_manage_dialog(root, 260, frame_msg(76)) != 2) return 0;
  OperationContext& c = operation_context();
  return c.pick_piece ? c.pick_piece() : 0;
}

int16_t piece_ready() {
  OperationContext& c = operation_context();
  if (!(c.piece_built && c.piece_built())) return ask_for_piece(82);
  if (c.piece_valid && !c.piece_valid()) return ask_for_piece(81);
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
    lo.x = std::min(lo.x, boundary->min_x);
    lo.y = std::min(lo.y, boundary->min_y);
    hi.x = std::max(hi.x, boundary->max_x);
    hi.y = std::max(hi.y, boundary->max_y);
    lo.z -= o;
    hi.z += o;
  } else {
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

}  // namespace

int16_t define_operation(unsigned cmd) {
  PickedCurve curve;
  OperationContext& c = operation_context();
  if (!piece_ready()) return 0;
  ToolShape* shape = op_current_tool();
  if (!shape && c.select_tool) shape = c.select_tool();
  if (!shape) return 0;
  if (cmd != 10 && c.copy_tool_to_reference) c.copy_tool_to_reference();

  CommandState state;
  state.op = make_operation(cmd);
  if (!state.op) {
    kui_message_box(frame_msg(76), 130, frame_msg(87));
    return 0;
  }
  MachiningMethod& op = *state.op;
  op.set_box(piece_min(), piece_max());
  if (!op.edit_parameters(shape)) return 0;
  shape = op_current_tool();
  if (!shape) return 0;

  if (c.tool_outline && (state.outline = c.tool_outline(shape)) != nullptr && c.start_preview) {
    c.start_preview(state.outline);
    state.previewing = true;
  }
  const bool with_boundary = op.use_boundary == 1;
  if (with_boundary) {
    if (!curve.pick_boundary(frame_msg(91))) return 0;
    if (cam_config.debug) op.dump_debug(curve.polyline, 0);
  }
  fix_box(op, with_boundary ? &curve : nullptr);
  if (op.use_start_point == 1 && op.pick_start_point() != 1) return 0;

  state.stop_preview();
  compute_operation(shape, op, with_boundary ? &curve.polyline : nullptr);
  return 1;
}
