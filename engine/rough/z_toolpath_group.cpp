// The common part of the z toolpath groups and the level-first group.
#include "engine/rough/z_toolpath_group.hpp"

#include "engine/core/kez_lead.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/toolpath_wrapper.hpp"
#include "engine/rough/z_toolpath_node.hpp"

// The list holds untyped items, so each is cast back to a node before the delete, which lets the
// node's virtual destructor free its passes.
kez_z_toolpath_group::~kez_z_toolpath_group() {
  while (node_count() > 0) delete static_cast<kez_z_toolpath_node*>(lin_pop(nodes));
  lin_destroy(nodes);
}

kez_z_toolpath_node* kez_z_toolpath_group::node_at(int i) const {
  return nodes != nullptr ? static_cast<kez_z_toolpath_node*>(lin_item_at(nodes, i)) : nullptr;
}

void kez_z_toolpath_group::append_node(kez_z_toolpath_node* node) {
  if (nodes == nullptr) nodes = new MCX_Lin_List();
  lin_append(nodes, node);
}

void kez_z_toolpath_group::order_from(fm_position& point) {
  for (int i = 0; i < node_count(); ++i) node_at(i)->order_passes(point);
}

namespace {

// The start point at class 2 and the lead-in of the first segment, in front of everything.
void add_start(fm_toolpath* result, const z_output& c) {
  // Taken before the insert below, because afterwards the start segment itself would be the first.
  toolpath_seg* first = result->first_segment();
  auto* start = new toolpath_seg();
  const fm_position p(c.record->start_x, c.record->start_y, c.record->start_z);
  auto* location = new cutter_location(p, p, -1);
  location->set_point_class(kez_class_clearance);
  start->append(location);
  if (c.record->lead != nullptr) c.record->lead->add_lead_in(first, start, c.cutter, c.grid, 0, 0);
  start->pass_number = first->pass_number;
  lin_insert_at(result->segments, start, 0);
}

}  // namespace

fm_toolpath* kez_z_toolpath_group::output_toolpaths(const z_output& c) {
  if (nodes == nullptr) return nullptr;
  auto* result = new fm_toolpath();
  // The index only counts the nodes handled. Each round works on node 0 and removes it, so three
  // nodes run as i = 0, 1, 2 while the list shrinks to nothing.
  for (int i = 0; node_count() > 0; ++i) {
    kez_z_toolpath_node* node = node_at(0);
    fm_toolpath* passes = nullptr;
    node->output_passes(c, &passes);
    // A node that made nothing adds no leads and nothing to take over.
    if (passes != nullptr) {
      // The pair needs a segment to leave and one to enter, so nodes that follow only empty ones
      // get none. It goes in before the segments are taken over, while the result still ends with
      // the previous node's last segment.
      if (i > 0 && passes->segment_count() > 0 && result->segment_count() > 0)
        append_lead_pair(result, passes->first_segment(), c);
      result->take_segments(passes);
      free_z_toolpath(passes);
    }
    lin_remove_at(nodes, 0);
    delete node;
  }
  // add_start reads the pass number of the first segment, so an empty result has to leave here.
  if (result->segment_count() == 0) {
    free_z_toolpath(result);
    return nullptr;
  }
  add_start(result, c);
  append_lead_out(result, c);
  return result;
}

void kez_z_level_first_toolpath_group::add_wrapper(kez_toolpath_wrapper* wrapper) {
  kez_z_toolpath_node* last = node_at(node_count() - 1);
  const kez_toolpath_wrapper* last_wrapper = last != nullptr ? last->last_wrapper() : nullptr;
  const int level = last_wrapper != nullptr ? last_wrapper->level_number : -1;
  // Levels 3, 3, 4 give two nodes, but a 3 arriving after the 4 would join the node of 4, so the
  // wrappers have to come from the top down. Without a node the level counts as -1, and the first
  // wrapper needs a level of 0 or more.
  if (wrapper->level_number > level) {
    auto* node = new kez_z_level_first_toolpath_node();
    node->take_wrapper(wrapper);
    append_node(node);
  } else {
    last->take_wrapper(wrapper);
  }
}
