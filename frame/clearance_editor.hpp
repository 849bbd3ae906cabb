#pragma once
// ClearanceEditor (menu command 19): moves every toolpath point lying at one height (normally
// the operation's clearance height) to another height, in the approach before the first feed
// move and the departure after the last one, in the rapid moves in between, or in both. The old
// height can be typed or taken from a picked point. Pass markers are never moved.
#include "frame/toolpath_editor.hpp"

class ClearanceEditor : public ToolpathEditor {
 public:
  int16_t run() override;

  // The dialog of the old and new heights: 1 on OK (modified set when the points are to move),
  // 0 on cancel.
  int16_t clearance_dialog();
  // Moves the points at the old height. 1 done (a box says when no point was at it), 0 for a
  // broken position.
  int16_t apply_clearance();
  // The first point along the links whose type is exactly a feed move; 0 when there is none.
  uint32_t first_feed_point();
  // The last such point: found back from the end of the chain. 0 when there is none.
  uint32_t last_feed_point();

  // Called by the host's dialog hooks.
  void icon_pressed(int icon);
  void mouse_pressed(const KUI_EVENT& event);
  void dialog_made(KuiWidget* dialog) { dialog_handle = dialog; }

  int32_t reserved = 0;
  int16_t icon_counter = 1;
  double safety_distance = 0, clearance_height = 0, old_height = 0, new_height = 0, box_top = 0;
  double height_tolerance = 0.0005;
  int16_t before_after = 1, in_between = 0;
  KuiWidget* dialog_handle = nullptr;

  // Whether the new height is absolute (1) or added to the old one (2); 1 at every dialog.
  static int16_t height_mode;

 private:
  int16_t read_heights();
  int16_t confirm_height();
  void switch_status();
  bool at_old_height(const K_GOTO& g) const;
  bool move_if_at_old_height(K_GOTO& g);
  bool move_up_to(uint32_t from, uint32_t stop, bool rapid_only);

  KuiWidget* old_height_field_ = nullptr;
  bool moved_ = false;
  bool broken_ = false;
};
