#pragma once
// ToolpathDisplay: shows the toolpaths of chosen machinings one after the other (menu command
// 15). An ordinary toolpath is drawn move by move while the tool's outline travels along it; the
// user can pause, go faster or slower, go on to the next machining or end. A level-based
// toolpath chosen alone is browsed level by level, and a level (or the whole) can be animated.
// Everything goes into the host's temporary display list; the outline is the tool preview.
#include <cstdint>
#include <memory>

#include "frame/tool_shape.hpp"
#include "platform/host/host_api.hpp"

class ToolpathDisplay {
 public:
  // What ended the display of a machining: the user left (an ending event, put back for the
  // host), go on with the next machining, or this one is done.
  enum Outcome { left = 0, next_machining = 1, done = 2 };

  explicit ToolpathDisplay(const List<uint32_t>& ids);
  ~ToolpathDisplay();
  ToolpathDisplay(const ToolpathDisplay&) = delete;
  ToolpathDisplay& operator=(const ToolpathDisplay&) = delete;

  // 1 when every chosen machining was shown; 0 when a database read, the set-up of a tool or a
  // walk along a damaged toolpath failed (the rest are not shown).
  int16_t run();

  // The tool of machining's operation becomes the shape and outline; the step is the configured
  // share of its radius. 0 when the tool cannot be read or has no known kind.
  int16_t set_tool(uint32_t tool_id);
  // Draws the toolpath move by move. 0 for a broken link.
  int16_t animate_toolpath();
  // Browses the levels (operation kinds 101 and 104). 0 without a pass marker or for a failed
  // drawing or animation.
  int16_t browse_levels();
  // Animates the current level only. 0 for a missing marker or a broken link.
  int16_t animate_level();
  // Handles the pending events. 1 go on, 0 stop (the outcome says why).
  int16_t poll_display_events();
  // Draws a move in steps of the step length, the outline at each. 0 when the user stopped.
  int16_t draw_segment(K_POINT start, K_POINT end);

  double step() const { return step_; }
  Outcome outcome() const { return outcome_; }
  uint32_t machining() const { return machining_; }

  // The step length that a computed step stands for: at least a tenth of a millimetre, also for
  // a step of 0 (no configuration) or one that is not a number.
  static double usable_step(double computed);

 private:
  struct Style {
    int colour = 7, style = 0;
  };
  // Draws the moves from `p` on; `markers_to_pass` markers are passed over, the next one ends
  // the walk (-1: every marker is passed over).
  int16_t animate_from(uint32_t p, K_POINT prev, uint8_t carry, int markers_to_pass);
  int16_t start_of_level(uint32_t& p, K_POINT& prev, uint8_t& carry, int& markers_to_pass);
  void show_position(const K_GOTO& g);
  Style style_of(uint8_t carry) const;
  void handle_icon(int icon, bool& stop, bool& paused);
  void resume(bool& paused);
  void pause(bool& paused);
  void faster(bool flash);
  void slower(bool flash);
  // Icons of the animation and of the level browser.
  void put_animation_icons(int column, bool from_browser);
  void enable_icons(int state);
  void show_level();
  void show_all_levels();
  void redraw_browsed();
  int16_t animate_browsed();
  void level_status();
  int16_t browse_event(const KUI_EVENT& e, bool& end);

  std::unique_ptr<List<uint32_t>> ids_;
  uint32_t machining_ = 0;
  int16_t by_level_ = 0;
  std::unique_ptr<ToolShape, void (*)(ToolShape*)> shape_;
  std::unique_ptr<ToolOutline> outline_;
  Outcome outcome_ = done;
  int16_t level_count_ = 0, level_ = 0, navigation_ = 0;
  int icon_column_ = 0;
  K_TOOLPATH toolpath_;
  double step_ = 0;
  Style last_style_;
  int toolpath_colour_ = 7;
};
