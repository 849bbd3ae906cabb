/*
 * Takes the chosen machinings one after the other and shows the toolpath of each. run reads the
 * operation, has set_tool build shape, outline and step from its tool, loads the points and then
 * animates the moves or browses the levels. One point list serves all machinings, and outcome_ is
 * set back to done before each. The tool preview holds a plain pointer to outline_, so it has to
 * be cleared before the outline is replaced or destroyed.
 */
#include "frame/toolpath_display.hpp"

#include <cmath>

#include "frame/cam_config.hpp"
#include "frame/tool_preview.hpp"
#include "frame/toolpath_icons.hpp"

namespace {

// Room the point list is made with before the first toolpath is read.
constexpr uint32_t first_capacity = 1024;
// The shortest step: also the step of a configuration that gives none.
constexpr double least_step = 0.0001;

void clear_status_lines() {
  sb_delete_text(0);
  sb_delete_text(1);
}

void clear_drawing() {
  cl_delete_clist(cad_cfg.temporary_list);
  cl_redraw_all();
}

void remove_animation_icons() {
  // Relies on the icon numbers being consecutive: an animation icon numbered outside this range
  // would not be removed.
  for (int icon = icon_resume; icon <= icon_slower; ++icon) kui_remove_icon(icon);
}

}  // namespace

// release_tool_shape is the deleter, so a shape from make_tool_shape goes back through its
// counterpart on reset and on destruction.
ToolpathDisplay::ToolpathDisplay(const List<uint32_t>& ids)
    : ids_(std::make_unique<List<uint32_t>>(ids)), shape_(nullptr, release_tool_shape) {}

ToolpathDisplay::~ToolpathDisplay() {
  // The outline goes with the display: the preview must not keep pointing at it.
  if (outline_ && current_tool_preview() == outline_.get()) clear_tool_preview();
}

double ToolpathDisplay::usable_step(double computed) {
  return std::isfinite(computed) && computed > 0 ? computed : least_step;
}

int16_t ToolpathDisplay::set_tool(uint32_t tool_id) {
  K_MACH_ELEM element;
  if (!DB_attribute_get_mach_element(tool_id, nullptr, &element) || !element.tool()) return 0;
  const K_TOOL& tool = *element.tool();
  ToolShape* shape = make_tool_shape(tool.kind);
  // Up to here a failure leaves the earlier shape, outline and step as they were.
  if (!shape) return 0;
  shape->tool = tool;
  shape_.reset(shape);
  if (outline_ && current_tool_preview() == outline_.get()) clear_tool_preview();
  outline_.reset(shape->profile_points());
  // The setting is a percentage of the radius: 10 with a diameter of 0.01 m gives a step of 0.0005
  // m.
  step_ = usable_step(cam_config.simulation_step * 0.01 * (tool.diameter * 0.5));
  return outline_ ? 1 : 0;
}

int16_t ToolpathDisplay::run() {
  if (!toolpath_.New(first_capacity)) return 0;
  // Positions count from 1, and len is one past the last.
  for (uint32_t p = 1; p < ids_->len; ++p) {
    const uint32_t* id = ids_->get(p);
    if (!id) continue;
    machining_ = *id;
    outcome_ = done;
    uint32_t operation_id = 0;
    K_MACH_ELEM operation;
    if (!DB_get_machining_operation(machining_, &operation_id) ||
        !DB_attribute_get_mach_element(operation_id, nullptr, &operation) || !operation.operation()) {
      clear_status_lines();
      return 0;
    }
    if (works_by_levels(operation.operation()->kind_code())) by_level_ = ids_->positions() == 1 ? 1 : 0;
    if (!set_tool(operation.operation()->tool_id)) {
      clear_status_lines();
      return 0;
    }
    toolpath_.points->clear();
    if (!DB_get_toolpath(machining_, &toolpath_)) return 0;
    if (!by_level_) {
      put_animation_icons(kui_icon_column_base(), false);
      enable_icons(5);
      const int16_t shown = animate_toolpath();
      remove_animation_icons();
      // A broken link gives 0, while a stop by the user answers 1 and goes on below.
      // animate_toolpath can fail before it has cleared the preview, so that is done here.
      if (!shown) {
        clear_tool_preview();
        cl_delete_clist(cad_cfg.temporary_list);
        clear_status_lines();
        return 0;
      }
    } else if (!browse_levels()) {
      clear_drawing();
      return 0;
    }
    clear_drawing();
    // Going on to the next machining also makes this one visible; only leaving does not.
    if (outcome_ != left) DB_attribute_toolpath_set_visible_flag(machining_, 1);
  }
  clear_status_lines();
  return 1;
}

void ToolpathDisplay::put_animation_icons(int column, bool from_browser) {
  kui_put_icon(icon_resume, column, 0, 94);
  kui_put_icon(icon_pause, column, 1, 171);
  kui_put_icon(icon_next_machining, column + 1, from_browser ? 0 : 1, 170);
  kui_put_icon(icon_faster, column + 3, 0, 133);
  kui_put_icon(icon_slower, column + 3, 1, 132);
}

// States 0 to 3 follow the level browser's navigation (first, last, a middle level, all
// levels), 4 turns the level icons off, 5 is the running animation and 6 the paused one.
void ToolpathDisplay::enable_icons(int state) {
  struct Row {
    int icon;
    bool on[5];
  };
  static const Row levels[] = {
      {icon_all_levels, {true, true, true, false, false}},  {icon_first_level, {false, true, true, true, false}},
      {icon_last_level, {true, false, true, true, false}},  {icon_next_level, {true, false, true, false, false}},
      {icon_previous_level, {false, true, true, false, false}}, {icon_animate, {true, true, true, true, false}},
  };
  if (state >= 0 && state <= 4) {
    // The state is the index into on, so a row needs one entry for each of the states 0 to 4.
    for (const Row& r : levels) kui_enable_icon(r.icon, r.on[state]);
    return;
  }
  // Resume and pause are opposites: state 5 allows only pause, state 6 only resume.
  const bool running = state == 5;
  kui_enable_icon(icon_resume, !running);
  kui_enable_icon(icon_pause, running);
  kui_enable_icon(icon_next_machining, 1);
}
