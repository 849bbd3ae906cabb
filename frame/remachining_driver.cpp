// The remachining driver: the operation's engine box, its rest-machining parameters and the
// engine's left-over entry, conversion and the host records. The start point is the operation's
// own: rest machining starts where its corners are.
#include "engine/core/box.hpp"
#include "frame/computation_driver.hpp"
#include "frame/computation_steps.hpp"
#include "frame/engine_services.hpp"
#include "frame/frame_messages.hpp"
#include "frame/remachining_op.hpp"
#include "platform/host/host_api.hpp"

int16_t compute_remachining(const ToolShape* shape, RemachiningMethod& op) {
  OperationContext& c = operation_context();
  reset_debug_points();
  kez_box* box = nullptr;
  if (!op.remachining_box(&box)) return computation_error(msg_no_method);

  sb_draw_text(0, frame_msg(msg_computing_toolpath));
  fm_toolpath* result = nullptr;
  fm_grid* grid = c.piece_grid ? c.piece_grid() : nullptr;
  if (!op.setup_leftover(box, grid, &result) || !result) return computation_error(msg_no_toolpath);
  cl_redraw_clist(cad_cfg.main_list);
  const int16_t stored = store_result(op, shape, result);
  if (c.free_toolpath) c.free_toolpath(result);
  return stored;
}
