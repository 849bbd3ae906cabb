// Ordering and output of the depth-first nodes: a pocket machines its own chain of passes from
// the top down and then its children, an island first the islands that merged into it and then
// its own chain; one pass of a chain links to the next by the z link, chains join by leads.
#include "engine/core/wire_functions.hpp"
#include "engine/rough/toolpath_wrapper.hpp"
#include "engine/rough/z_toolpath_node.hpp"

namespace {


void restart_own_passes(kez_z_toolpath_node& node, fm_position& reference, bool skip_ranges) {
  for (int i = 0; i < node.wrapper_count(); ++i) {
    kez_profile& contour = *node.wrapper_at(i)->contour;
    if (skip_ranges && contour.range_flag != 0) continue;
    restart_pass_near(contour, reference);
  }
}

// The child's passes in a toolpath of their own; null when it made none.
fm_toolpath* child_passes(kez_z_depth_first_toolpath_node* child, const z_output& c) {
  fm_toolpath* passes = nullptr;
  child->output_passes(c, &passes);
  return passes;
}

// Takes over the child's segments (a child without any counts as empty) and frees its toolpath.
void take_child(fm_toolpath* toolpath, fm_toolpath* passes) {
  if (passes == nullptr) return;
  toolpath->take_segments(passes);
  free_z_toolpath(passes);
}

fm_toolpath* toolpath_of(fm_toolpath** toolpath) {
  if (*toolpath == nullptr) *toolpath = new fm_toolpath();
  return *toolpath;
}

}  // namespace

void kez_z_depth_first_toolpath_node::output_own_passes(const z_output& c, fm_toolpath* toolpath) {
  for (int i = 0; i < wrapper_count(); ++i) {
    pass_output out;
    if (output_wrapper(*wrapper_at(i), c, out) == 0) continue;
    if (toolpath->segment_count() > 0) {
      if (i > 0)
        z_link_moves(c, toolpath, out.first);
      else
        append_lead_pair(toolpath, out.first, c);
    }
    append_pass(toolpath, out);
  }
}

void kez_z_depth_first_pocket_toolpath_node::order_passes(fm_position& reference) {
  z_node_weight(this);
  restart_own_passes(*this, reference, true);
  for (int i = 0; i < child_count(); ++i) child_at(i)->order_passes(reference);
}

void kez_z_depth_first_pocket_toolpath_node::output_passes(const z_output& c, fm_toolpath** toolpath) {
  fm_toolpath* result = toolpath_of(toolpath);
  output_own_passes(c, result);
  for (int i = 0; i < child_count(); ++i) {
    fm_toolpath* passes = child_passes(child_at(i), c);
    // The lead-out goes in also when the child turns out to have nothing.
    append_lead_out(result, c);
    if (passes != nullptr) append_lead_in(result, passes->first_segment(), c);
    take_child(result, passes);
  }
}

void kez_z_depth_first_island_toolpath_node::order_passes(fm_position& reference) {
  z_node_weight(this);
  for (int i = 0; i < child_count(); ++i) child_at(i)->order_passes(reference);
  restart_own_passes(*this, reference, false);
}

void kez_z_depth_first_island_toolpath_node::output_passes(const z_output& c, fm_toolpath** toolpath) {
  fm_toolpath* result = toolpath_of(toolpath);
  for (int i = 0; i < child_count(); ++i) {
    fm_toolpath* passes = child_passes(child_at(i), c);
    if (i > 0) {
      append_lead_out(result, c);
      if (passes != nullptr) append_lead_in(result, passes->first_segment(), c);
    }
    take_child(result, passes);
  }
  output_own_passes(c, result);
}
