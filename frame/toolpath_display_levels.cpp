// The level browser of the toolpath display: a level-based toolpath shown one level at a time
// or whole, with either animated on request.
#include "frame/frame_messages.hpp"
#include "frame/goto_chain.hpp"
#include "frame/shown_values.hpp"
#include "frame/tool_preview.hpp"
#include "frame/toolpath_display.hpp"
#include "frame/toolpath_icons.hpp"

namespace {

// Navigation states: the first, the last, a middle level, or all levels shown.
constexpr int16_t first_shown = 0, last_shown = 1, middle_shown = 2, all_shown = 3;
// States that enable_icons takes beyond the navigation ones. navigation_ is not set to them here,
// so it still tells after an animation which view to restore.
constexpr int levels_off = 4, animation_running = 5;
// The level icons take five columns; the animation icons come after them.
constexpr int level_columns = 5;

// Has to run before a new view is drawn, as it empties the temporary list and redraws everything.
void clear_drawing() {
  cl_delete_clist(cad_cfg.temporary_list);
  cl_redraw_all();
}

void put_level_icons(int column) {
  kui_put_icon(icon_all_levels, column, 0, 165);
  kui_put_icon(icon_animate, column, 1, 166);
  kui_put_icon(icon_first_level, column + 1, 0, 161);
  kui_put_icon(icon_last_level, column + 1, 1, 162);
  kui_put_icon(icon_previous_level, column + 2, 0, 164);
  kui_put_icon(icon_next_level, column + 2, 1, 163);
  kui_put_icon(icon_end, column + 3, 1, 73);
}

void remove_level_icons() {
  // The ids from icon_all_levels to icon_animate run without a gap, 451 to 456. icon_end is 218,
  // outside that run, and needs its own call.
  for (int icon = icon_all_levels; icon <= icon_animate; ++icon) kui_remove_icon(icon);
  kui_remove_icon(icon_end);
}

}  // namespace

void ToolpathDisplay::level_status() { sb_draw_text(1, message_with(msg_level_of, int(level_), int(level_count_)).c_str()); }

void ToolpathDisplay::show_level() {
  // The first level is tested before the last, so a toolpath with a single level counts as
  // first_shown. With five levels, level 1 gives first_shown, 5 gives last_shown and 3 gives
  // middle_shown.
  navigation_ = level_ == 1 ? first_shown : level_ == level_count_ ? last_shown : middle_shown;
  enable_icons(navigation_);
  clear_drawing();
  toolpath_.DrawNthLevel(machining_, level_);
  level_status();
}

void ToolpathDisplay::show_all_levels() {
  // level_ keeps its value while all levels are shown, so the next-level icon goes on from there:
  // after level 3 it shows level 4.
  navigation_ = all_shown;
  enable_icons(all_shown);
  clear_drawing();
  toolpath_.DrawInCl(machining_, 1);
  sb_draw_text(1, frame_msg(msg_all_levels));
}

// Draws again what was shown before an animation.
void ToolpathDisplay::redraw_browsed() {
  // Nothing is cleared here because animate_browsed has already emptied the drawing.
  if (navigation_ == all_shown) {
    toolpath_.DrawInCl(machining_, 1);
    sb_draw_text(1, frame_msg(msg_all_levels));
  } else {
    toolpath_.DrawNthLevel(machining_, level_);
    level_status();
  }
  enable_icons(navigation_);
}

int16_t ToolpathDisplay::animate_browsed() {
  put_animation_icons(icon_column_, true);
  enable_icons(animation_running);
  enable_icons(levels_off);
  // Set beforehand, so an animation that ends without another outcome reads as next_machining,
  // which browse_event takes as a return to browsing.
  outcome_ = next_machining;
  const int16_t animated = navigation_ == all_shown ? animate_toolpath() : animate_level();
  for (int icon = icon_resume; icon <= icon_slower; ++icon) kui_remove_icon(icon);
  clear_drawing();
  if (!animated) clear_tool_preview();
  return animated;
}

// One event of the browser; `end` is set when the browsing ends. 0 for a failed animation.
int16_t ToolpathDisplay::browse_event(const KUI_EVENT& e, bool& end) {
  const int16_t before = level_;
  const bool at_first = level_ == 1, at_last = level_ == level_count_;
  if (kui_is_ending_event(e)) {
    outcome_ = left;
    kui_put_back_event(&e);
    end = true;
  } else if (e.kind == kui_event_button) {
    if (e.code == 2 && !e.flag) outcome_ = done, end = true;
  } else if (e.kind == kui_event_command) {
    // While all levels are shown, the plain previous and next commands do nothing; with the
    // modifier they jump to the first or last level, unless level_ is already there.
    const bool moves = navigation_ != all_shown || e.modifier;
    if (e.code == command_previous_level && moves && !at_first) level_ = e.modifier ? 1 : level_ - 1;
    else if (e.code == command_next_level && moves && !at_last) level_ = e.modifier ? level_count_ : level_ + 1;
    else if (e.code == command_all_levels) show_all_levels();
  } else if (e.kind == kui_event_icon) {
    switch (e.code) {
      case icon_end: outcome_ = done, end = true; break;
      case icon_all_levels: show_all_levels(); break;
      case icon_first_level: level_ = 1; break;
      case icon_last_level: level_ = level_count_; break;
      case icon_next_level: if (!at_last) level_ = int16_t(level_ + 1); break;
      case icon_previous_level: if (!at_first) level_ = int16_t(level_ - 1); break;
      case icon_animate:
        if (!animate_browsed()) return 0;
        // The outcomes done and left, set while the animation ran, end the browsing as well.
        if (outcome_ == next_machining) redraw_browsed();
        else end = true;
        break;
      default: kui_handle_event(&e); break;
    }
  }
  // The first and last icons must draw even when level_ does not change: with all levels shown and
  // level_ already 1, the first-level icon would otherwise have no effect.
  const bool level_chosen = e.kind == kui_event_icon ? e.code == icon_first_level || e.code == icon_last_level
                                                     : false;
  if (!end && (level_ != before || level_chosen)) show_level();
  return 1;
}

int16_t ToolpathDisplay::browse_levels() {
  clear_drawing();
  level_count_ = int16_t(count_levels(*toolpath_.points));
  // Returns before any icon is put up, so there is nothing to remove, unlike the failures further
  // down.
  if (level_count_ <= 0) return 0;
  icon_column_ = kui_icon_column_base();
  put_level_icons(icon_column_);
  // Moves past the level icons to where animate_browsed puts the animation icons: from base column
  // 10 to 15.
  icon_column_ += level_columns;
  navigation_ = first_shown;
  enable_icons(first_shown);
  level_ = 1;
  if (!toolpath_.DrawNthLevel(machining_, level_)) {
    remove_level_icons();
    return 0;
  }
  sb_draw_text(0, frame_msg(msg_levels_prompt));
  level_status();
  bool end = false;
  while (!end) {
    KUI_EVENT e;
    kui_get_event(&e);
    if (!browse_event(e, end)) {
      remove_level_icons();
      return 0;
    }
  }
  remove_level_icons();
  return 1;
}
