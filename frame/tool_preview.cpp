/*
 * Draws a tool outline at a point in the shared XOR list, as its circles plus four copies of its
 * profile a quarter turn apart. One outline, not owned here, is the current preview; the mouse
 * hook or a direct request redraws it, and each redraw turns it a step further. Host calls go
 * through a table whose entries may be null and are tested before use.
 */
#include "frame/tool_preview.hpp"

#include <cmath>
#include <numbers>

namespace {

constexpr double full_turn = 2 * std::numbers::pi;
constexpr double quarter_turn = std::numbers::pi / 2;
constexpr int preview_attribute = 20;

ToolOutline* preview = nullptr;

KLST* preview_list() { return cad_cfg.xor_list; }

void erase_stand_in(KLST* list) { cl_delete_clist(list); }

// The profile turned by `angle` about the vertical through `point`, tip at the point.
bool turned_profile(const ToolOutline& outline, const K_POINT& point, double angle, Polyline& out) {
  const double c = std::cos(angle), s = std::sin(angle);
  // List positions start at 1, and a position without a point is skipped.
  List<K_POINT> points(outline.profile.positions() + 1);
  // The profile's x is its distance from the axis and is spread over x and y; its own y is not
  // used. At a quarter turn, x = 5 lands 5 along y from the point.
  for (uint32_t p = 1; p < outline.profile.len; ++p)
    if (const K_POINT* q = outline.profile.get(p)) points.append({point.x + q->x * c, point.y + q->x * s, point.z + q->z});
  return out.create(&points, false) != 0;
}

}  // namespace

ToolPreviewHost& tool_preview_host() {
  static ToolPreviewHost host = [] {
    ToolPreviewHost h;
    h.erase_image = erase_stand_in;
    h.show_image = cl_xor_clist;
    return h;
  }();
  return host;
}

ToolOutline* current_tool_preview() { return preview; }

void set_tool_preview(ToolOutline* outline) {
  preview = outline;
  if (outline) {
    // Nothing of this outline is on screen yet, so the first redraw must not erase.
    outline->drawn = 0;
    outline->turning = 0;
  }
}

void start_tool_preview(ToolOutline* outline) {
  if (outline == nullptr) return;
  set_tool_preview(outline);
  if (tool_preview_host().install_move_hook) tool_preview_host().install_move_hook(tool_preview_hook);
}

void stop_tool_preview() {
  if (preview == nullptr) return;
  cl_delete_clist(preview_list());
  if (tool_preview_host().remove_move_hook) tool_preview_host().remove_move_hook();
  preview = nullptr;
}

void clear_tool_preview() {
  cl_delete_clist(preview_list());
  // A move hook still installed finds no preview and returns at once.
  preview = nullptr;
}

void draw_tool_preview_at(const K_POINT& point) {
  if (preview != nullptr) draw_tool_outline(*preview, point, false);
}

void tool_preview_hook(const KUI_EVENT* event) {
  if (preview == nullptr || event == nullptr) return;
  const ToolPreviewHost& host = tool_preview_host();
  const int viewport = host.viewport_at ? host.viewport_at(event) : -1;
  K_POINT point;
  // world_point is asked only once a viewport is found. Without a point, the list is emptied so no
  // image stays behind.
  if (viewport == -1 || !host.world_point || !host.world_point(viewport, event, &point)) {
    cl_delete_clist(preview_list());
    return;
  }
  draw_tool_outline(*preview, point, true);
}

void draw_tool_outline(ToolOutline& outline, const K_POINT& point, bool erase) {
  // The step is a twentieth of pi, so 40 redraws make a full turn. fmod keeps the sign of its
  // argument, hence the correction below for a negative angle.
  outline.turning = std::fmod(outline.turning + preview_turning_step, full_turn);
  if (outline.turning < 0) outline.turning += full_turn;
  const ToolPreviewHost& host = tool_preview_host();
  KLST* list = preview_list();
  // Erasing must come before the drawing below, because it works on the list that still holds the
  // previous image.
  if (outline.drawn && erase && host.erase_image) host.erase_image(list);
  outline.drawn = 1;
  if (outline.circles != nullptr)
    for (uint32_t p = 1; p < outline.circles->len; ++p)
      if (const K_CIRCLE* c = outline.circles->get(p)) {
        // A copy is shifted, so the outline stays relative to its tip and can be drawn again
        // elsewhere. Circles are moved but not turned.
        K_CIRCLE moved = *c;
        moved.centre = {c->centre.x + point.x, c->centre.y + point.y, c->centre.z + point.z};
        cl_draw_circle(list, &moved, preview_attribute);
      }
  K_ATTRIBUTE attribute;
  init_attribute(&attribute, preview_attribute);
  K_ELEMENT element;
  for (int k = 0; k < 4; ++k) {
    Polyline profile;
    if (turned_profile(outline, point, outline.turning + k * quarter_turn, profile))
      cl_draw_polyline(list, &element, &attribute, &profile);
  }
  if (!erase && host.show_image) host.show_image(list);
}
