/*
 * Serves the engine's callbacks during a computation from state kept for the process. Debug text
 * goes to the debug output and, while the echo is on, to the status line; path points gather in a
 * list until the next batch begins and draws them; boundary questions go to whichever hooks are
 * set at that moment. install_engine_services has to run before the engine can reach these
 * objects.
 */
#include "frame/engine_services.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/units.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/rough/boundary_entries.hpp"
#include "engine/core/toolpath.hpp"
#include "frame/lead_conditions.hpp"
#include "platform/host/host_api.hpp"

namespace {

int16_t status_echo = 1;
List<K_POINT> debug_points(100);
K_ELEMENT debug_element;
BoundaryCountHook count_hook = nullptr;
BoundaryPointHook point_hook = nullptr;

// Draws the pending points as one temporary polyline (kind 20, colour 14) and empties them.
void draw_pending_points() {
  if (debug_points.positions() == 0) return;
  Polyline polyline;
  polyline.create(&debug_points);
  debug_element.kind = 20;
  K_ATTRIBUTE attribute;
  init_attribute(&attribute, 20);
  attribute.colour = 14;
  // Clears the high byte of the style and keeps the low one: 0x1203 becomes 0x0003.
  attribute.style &= uint16_t(~0xFF00u);
  cl_draw_polyline(cad_cfg.temporary_list, &debug_element, &attribute, &polyline);
  debug_points.clear();
}

class FrameEngineServices final : public frame_services {
 public:
  void debug_line(const char* text) override {
    const char* shown = text ? text : "";
    debug_printf("\n%s", shown);
    if (status_echo == 1) {
      const std::string cut(shown, std::min<size_t>(std::strlen(shown), 255));  // what the status line holds
      sb_draw_text(1, host::from_utf8(cut).c_str());
    }
  }

  // A call with first 0 starts a new batch and draws the one before it. Calls with (0, 5) and (5,
  // 9) gather points 0 to 8 for one polyline, which is drawn at the next call with first 0, even
  // one without points.
  void draw_debug_points(const toolpath_seg* points, int first, int end, double) override {
    if (first == 0) draw_pending_points();
    if (!points) return;
    const int last = std::min(end, points->count());  // never beyond the list
    for (int i = first; i < last; ++i)
      if (const kez_cutter_tip* tip = points->at(i))
        debug_points.append(
            K_POINT{in_metres(tip->position.x), in_metres(tip->position.y), in_metres(tip->position.z)});
  }

  int check_user_escape() override { return kui_check_escape(); }

  const engine_message_table& engine_messages() const override { return frame_engine_messages(); }

  // The :: picks the free function; without it the method would call itself without end.
  kez_lead* set_lead_conditions_engine() override { return ::set_lead_conditions_engine(); }
};

FrameEngineServices services;

// The engine builds a boundary from the points the operation's hooks give.
class FrameBoundaryPoints final : public boundary_point_source {
 public:
  int16_t point_count(int* count) override { return get_boundary_point_count(count); }
  int16_t point(int index, double p[3]) override { return get_boundary_point(index, p); }
};

FrameBoundaryPoints boundary_points;

}  // namespace

void install_engine_services() {
  install_frame_services(&services);
  install_boundary_point_source(&boundary_points);
}

// The table is built on the first call, so it is ready whatever order the files' globals are set
// up in.
engine_message_table& frame_engine_messages() {
  static engine_message_table table;
  return table;
}

void set_status_echo(int16_t on) { status_echo = on; }

void reset_debug_points() { debug_points.clear(); }

const List<K_POINT>& pending_debug_points() { return debug_points; }

void set_boundary_hooks(BoundaryCountHook count, BoundaryPointHook point) {
  count_hook = count;
  point_hook = point;
}

// Without a hook *count is left unwritten, so the result must be checked before it is read.
int16_t get_boundary_point_count(int* count) { return count_hook ? count_hook(count) : 0; }

int16_t get_boundary_point(int index, double point[3]) { return point_hook ? point_hook(index, point) : 0; }
