// A ball-end cutter entry for the operation tests while the engine's cutter entries are not
// linked: the engine's ball factory with the method record's heights, no stock, scale 1.
#include "engine/finish/cutter_factory.hpp"
#include "engine/rough/method_var.hpp"
#include "frame/tool_shape_cutters.hpp"

namespace operation_test {

void install_ball_cutter_entry() {
  if (cutter_entries().ball) return;  // the engine's own entry
  cutter_entries().ball = [](double diameter, double shank, method_var* record, tool** out) {
    *out = make_ball_tool(diameter, shank, record->clearance_pln, record->feed_distance, record->stock_thickness,
                          record->scallop, record->scale_factor);
    return *out ? 1 : 0;
  };
}

}  // namespace operation_test
