#pragma once
// The tool preview: the current outline drawn at the cursor (turning a little at every redraw)
// or at given points, in the host's preview display list.
#include "frame/tool_shape.hpp"
#include "platform/host/host_api.hpp"

// The host calls the preview needs beyond the common ones: the mouse-move hook, the viewport and
// world point under the cursor, and the XOR drawing of the preview list. The stand-in host has
// none of them yet: without a hook the preview is drawn only on request, no viewport is found
// under a cursor, erasing the previous image empties the list, and showing the image drawn at
// a point takes the one before it away (its XOR drawing).
struct ToolPreviewHost {
  using MoveHook = void (*)(const KUI_EVENT* event);
  void (*install_move_hook)(MoveHook hook) = nullptr;
  void (*remove_move_hook)() = nullptr;
  // The viewport under the event's cursor, -1 outside every viewport.
  int (*viewport_at)(const KUI_EVENT* event) = nullptr;
  // The world point under the cursor in `viewport`; false when there is none.
  bool (*world_point)(int viewport, const KUI_EVENT* event, K_POINT* out) = nullptr;
  // XOR of the preview list: the first takes the previous image away, the second shows it.
  void (*erase_image)(KLST* list) = nullptr;
  void (*show_image)(KLST* list) = nullptr;
};
ToolPreviewHost& tool_preview_host();

// The outline becomes the current preview (flag and angle cleared) and follows the mouse.
void start_tool_preview(ToolOutline* outline);
// Ends the preview at the mouse: list emptied, hook removed, no current preview. The outline
// stays its owner's.
void stop_tool_preview();
// Makes the outline current without following the mouse.
void set_tool_preview(ToolOutline* outline);
// Draws the current preview at the point without erasing the previous image.
void draw_tool_preview_at(const K_POINT& point);
// Empties the preview list and forgets the current preview (a hook stays installed).
void clear_tool_preview();
ToolOutline* current_tool_preview();

// The mouse-move hook: the outline under the cursor, or nothing outside every viewport. Does
// nothing without a current preview.
void tool_preview_hook(const KUI_EVENT* event);

// Draws the outline at the point, turned one step further; `erase` takes the previous image away.
void draw_tool_outline(ToolOutline& outline, const K_POINT& point, bool erase);

// The turning step of one redraw (radians).
inline constexpr double preview_turning_step = 0.15707963267948966;
