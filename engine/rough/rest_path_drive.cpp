// The rest cutter driven along one path of a corner.
#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/segment_editing.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/chord_refinement.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/driver_entries.hpp"
#include "engine/rough/rest_machining.hpp"

namespace {

constexpr int path_message = 19;
// The thinning of a path keeps within this share of the driver's tolerance.
constexpr double thinning_share = 0.1;

bool display_on() { return kez_param_get_int(kez_params().external_tp_display) != 0; }

}  // namespace

toolpath_seg* drive_rest_path(kez_wire* path, tool* rest, fm_grid* grid, method_var* method, int k, int p) {
  // A path without a segment gives the walker no stroke: it would leave the cutter where the
  // walker starts, at the origin.
  driver* walker = nullptr;
  if (path == nullptr || path->count < 2 || kez_create_drive_curve_driver(method, path, &walker) == 0) return nullptr;
  auto* segment = new toolpath_seg();
  rest->grid_origin_x = grid->origin.x;
  rest->grid_origin_y = grid->origin.y;
  rest->cell_size = grid->cell_size;
  set_step_from_scallop(*rest, *walker);
  walker->next_stroke();
  debug_line(kez_format_engine_message(path_message, {k + 1, p}));
  drive_stroke(rest, grid, walker, nullptr, segment);
  // As in the drive-path loop: the straight moves between the drops stay within the tolerance
  // where the path climbs onto a wall or rolls over an edge.
  refine_driven_chords(*rest, grid, *walker, segment);
  thin_points(segment, rest->diameter, thinning_share * walker->tolerance, 0);
  if (display_on()) draw_debug_points(segment, 0, segment->count(), 1.0);
  delete walker;
  if (segment->count() > 0) return segment;
  segment->free_points();
  delete segment;
  return nullptr;
}
