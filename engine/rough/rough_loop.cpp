/*
 * Runs a whole roughing job for both kinds of clearing, which share rough_loop and part only where
 * the kind is tested. Control goes from set_up to the level passes, then to assemble if toolpaths
 * are generated, and last to end_run. Lengths are multiplied by the record's scale on the way in
 * and brought back at the end. The run keeps its grid, cutter, record and stock copy in the global
 * rough_context, so two runs must not overlap.
 */
#include "engine/rough/rough_loop.hpp"

#include <cmath>
#include <cstdint>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/rough_level_sequence.hpp"
#include "engine/rough/rough_levels.hpp"
#include "engine/rough/rough_toolpath_points.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/z_level_clock.hpp"

namespace {

constexpr int setup_time_message = 3, run_time_message = 4, total_time_message = 5;
constexpr double ms_per_minute = 60000.0;

// The record's scale must be set before this call. The start point is computed from the arguments,
// not from the record's old values, so a second run with the same record does not scale it twice:
// 10 at scale 2 gives 20 each time.
void set_up(const kez_wire* stock, fm_grid* grid, tool* cutter, kez_rough_mthd_var* record, double start_x,
            double start_y, double start_z) {
  rough_context = kez_rough_context();
  rough_context.grid = grid;
  rough_context.cutter = cutter;
  rough_context.record = record;
  // The context owns this copy, and end_run deletes it.
  rough_context.stock = new kez_profile(*stock);
  record->start_x = start_x * record->scale_factor;
  record->start_y = start_y * record->scale_factor;
  record->start_z = start_z * record->scale_factor;
  cutter->grid_origin_x = grid->origin.x;
  cutter->grid_origin_y = grid->origin.y;
  cutter->cell_size = grid->cell_size;
}

// Releases the stack and the run's stock copy, and clears rough_context.
void end_run(kez_stack* stack) {
  delete stack;
  delete rough_context.stock;
  // Comes last, because the stock to delete is reached through the context.
  rough_context = kez_rough_context();
}

// Drill points are collected before the toolpath is ordered and updated after it. They are still
// in engine units when this returns; rough_loop converts them afterwards.
void assemble(rough_clearing kind, kez_stack* stack, const kez_wire* stock, tool* cutter, kez_rough_mthd_var* record,
              MCX_Lin_List* drills, fm_toolpath** result) {
  debug_line("Computing Final Drill Points");
  if (kind == rough_clearing::spiral) {
    stack->collect_drill_points(drills);
    debug_line("Ordering Toolpath ");
    stack->assemble_spiral_toolpath(record, cutter, result);
  } else {
    stack->collect_zigzag_drill_points(drills);
    debug_line("Ordering Toolpath");
    // The zig-zag assembly works with its own copy of the stock, which lives only for that call.
    auto* copy = new kez_profile(*stock);
    stack->assemble_zigzag_toolpath(record, cutter, copy, result);
    delete copy;
    debug_line("Scaling Toolpath");
  }
  const double s = record->scale_factor;
  // Skipped when no toolpath was made or when the scale is practically 1, where dividing would
  // change nothing.
  if (*result != nullptr && std::fabs(s - 1.0) > kez_zero_scale) (*result)->unscale(s);
  debug_line("Updating Final Drill Points");
  stack->update_final_drill_points(drills);
}

void show_timing(std::int64_t elapsed_ms) {
  const double setup = 0.0, running = static_cast<double>(elapsed_ms) / ms_per_minute;
  debug_line(kez_format_engine_message(setup_time_message, {setup}));
  debug_line(kez_format_engine_message(run_time_message, {running}));
  debug_line(kez_format_engine_message(total_time_message, {setup + running}));
}

void rough_loop(rough_clearing kind, const kez_wire* stock, double start_x, double start_y, double start_z,
                double min_z, double max_z, fm_grid* grid, tool* cutter, MCX_Lin_List* flat_lands,
                kez_rough_mthd_var* record, MCX_Lin_List* drills, fm_toolpath** result) {
  *result = nullptr;
  set_up(stock, grid, cutter, record, start_x, start_y, start_z);
  const double s = record->scale_factor;
  // Only the z range is scaled here; z_step_over is taken as already in engine units. At scale 10
  // a range of 0 to 2 becomes 0 to 20, while the step stays as recorded.
  rough_level_sequence levels(flat_lands, s, min_z * s, max_z * s, record->z_step_over);
  auto* stack = new kez_stack();
  const std::int64_t started = z_level_clock_ms();
  const bool generate = kez_param_get_int(kez_params().generate_toolpath) != 0;
  // After an escape the result stays null, the drill list is not converted and no timing is shown,
  // but the stack and context are still released.
  if (!stack_rough_levels(kind, stock, levels, grid, cutter, record, generate, stack)) {
    end_run(stack);
    return;
  }
  if (generate) assemble(kind, stack, stock, cutter, record, drills, result);
  // Must follow assemble, so that the points it collected are converted together with those
  // already in the list.
  scale_point_list(drills, s);
  end_run(stack);
  // The clock is read after end_run, so releasing the stack counts as running time.
  show_timing(z_level_clock_ms() - started);
}

}  // namespace

void rough_spiral_loop(const kez_wire* stock, double start_x, double start_y, double start_z, double min_z,
                       double max_z, fm_grid* grid, tool* cutter, MCX_Lin_List* flat_lands, kez_rough_mthd_var* record,
                       MCX_Lin_List* drills, fm_toolpath** result) {
  rough_loop(rough_clearing::spiral, stock, start_x, start_y, start_z, min_z, max_z, grid, cutter, flat_lands, record,
             drills, result);
}

// The kind passed here selects the zig-zag branch twice: when a level is cleared and when the
// toolpath is assembled.
void rough_zigzag_loop(const kez_wire* stock, double start_x, double start_y, double start_z, double min_z,
                       double max_z, fm_grid* grid, tool* cutter, MCX_Lin_List* flat_lands, kez_rough_mthd_var* record,
                       MCX_Lin_List* drills, fm_toolpath** result) {
  rough_loop(rough_clearing::zigzag, stock, start_x, start_y, start_z, min_z, max_z, grid, cutter, flat_lands, record,
             drills, result);
}
