// The 3D roughing driver: roughing record, cutter and stock contour, the engine's roughing over
// the operation's z range, the plunge points into the drawing, conversion and the host records.
#include "common/units.hpp"
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "frame/computation_driver.hpp"
#include "frame/computation_steps.hpp"
#include "frame/frame_messages.hpp"
#include "frame/rough_op.hpp"
#include "platform/host/element_list.hpp"
#include "platform/host/host_api.hpp"

namespace {

// The two point lists of one computation and the cutter, released on every way out; the record
// and the stock contour stay in the engine's pools until they are freed as a whole.
struct RoughObjects {
  MCX_Lin_List* flat_lands = new MCX_Lin_List();
  MCX_Lin_List* drills = new MCX_Lin_List();
  ::tool* cutter = nullptr;
  ~RoughObjects() {
    while (drills->count) delete static_cast<fm_position*>(lin_pop(drills));
    lin_destroy(drills);
    lin_destroy(flat_lands);
    OperationContext& c = operation_context();
    if (cutter && c.free_cutter) c.free_cutter(cutter);
  }
};

// The engine's plunge points (millimetres) as one group of host points.
void add_drill_points_to_host(MCX_Lin_List* drills) {
  if (drills->count == 0) return;
  ElementList points(10);
  while (drills->count) {
    auto* p = static_cast<fm_position*>(lin_pop(drills));
    points.AppendPoint(K_POINT{in_metres(p->x), in_metres(p->y), in_metres(p->z)});
    delete p;
  }
  uint32_t id = 0;
  points.CreateAggregate(11, 0, &id);
}

}  // namespace

int16_t compute_rough(const ToolShape* shape, RoughMethod& op) {
  OperationContext& c = operation_context();
  begin_computation(op);
  kez_rough_mthd_var* record = nullptr;
  if (!op.setup_rough_method(shape, &record) || !record) return computation_error(msg_no_method);
  RoughObjects made;
  if (!c.rough_cutter || !c.rough_cutter(shape, record, &made.cutter) || !made.cutter)
    return computation_error(msg_no_cutter_or_boundary);
  kez_wire* stock = nullptr;
  if (!op.setup_rough_boundary(&stock) || !stock) return computation_error(msg_no_cutter_or_boundary);

  sb_draw_text(0, frame_msg(msg_computing_toolpath));
  fm_toolpath* result = nullptr;
  fm_grid* grid = c.piece_grid ? c.piece_grid() : nullptr;
  if (!op.generate_rough_toolpath(stock, grid, made.cutter, record, made.flat_lands, made.drills, &result) || !result)
    return computation_error(msg_no_toolpath);
  add_drill_points_to_host(made.drills);
  cl_redraw_clist(cad_cfg.main_list);
  const int16_t stored = store_result(op, shape, result);
  if (c.free_toolpath) c.free_toolpath(result);
  return stored;
}
