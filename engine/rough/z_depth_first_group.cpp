// The depth-first group: passes chained across the levels into pockets and islands.
#include <algorithm>
#include <vector>

#include "engine/rough/toolpath_wrapper.hpp"
#include "engine/rough/z_toolpath_group.hpp"
#include "engine/rough/z_toolpath_node.hpp"

namespace {

using depth_node = kez_z_depth_first_toolpath_node;

// The top nodes whose last pass has the wrapper's order number, in list order.
std::vector<depth_node*> candidates_for(const kez_z_toolpath_group& group, const kez_toolpath_wrapper& w) {
  std::vector<depth_node*> out;
  for (int i = 0; i < group.node_count(); ++i) {
    auto* node = static_cast<depth_node*>(group.node_at(i));
    const kez_toolpath_wrapper* last = node->last_wrapper();
    if (last != nullptr && last->order_number == w.order_number) out.push_back(node);
  }
  return out;
}

void new_top_node(kez_z_toolpath_group& group, kez_toolpath_wrapper* w) {
  depth_node* node = w->island ? static_cast<depth_node*>(new kez_z_depth_first_island_toolpath_node())
                               : static_cast<depth_node*>(new kez_z_depth_first_pocket_toolpath_node());
  node->take_wrapper(w);
  group.append_node(node);
}

void remove_node(kez_z_toolpath_group& group, const depth_node* node) {
  for (int i = 0; i < group.node_count(); ++i)
    if (group.node_at(i) == node) {
      // Only the list entry goes: the caller has already made the node a child of the merged
      // island.
      lin_remove_at(group.nodes, i);
      return;
    }
}

// An island pass goes on the island chain above it; below several chains it merges them.
void add_island(kez_z_toolpath_group& group, kez_toolpath_wrapper* w) {
  // The candidates are gathered before anything changes, so taking nodes off the group's list
  // below does not disturb the search.
  std::vector<depth_node*> kept;
  for (depth_node* node : candidates_for(group, *w))
    if (contour_within(*node->last_contour(), *w->contour)) kept.push_back(node);
  if (kept.empty()) {
    new_top_node(group, w);
    return;
  }
  if (kept.size() == 1) {
    kept[0]->take_wrapper(w);
    return;
  }
  auto* merged = new kez_z_depth_first_island_toolpath_node();
  merged->take_wrapper(w);
  // Each chain leaves the group's list as it becomes a child, so that it is held in one place
  // only. Two chains kept become one top node with two children.
  for (depth_node* node : kept) {
    merged->add_child(node);
    remove_node(group, node);
  }
  group.append_node(merged);
}

// The contour a pocket pass is first measured against: the last, or the second-last when the
// last lies on the pass's own level.
kez_profile* reference_contour(const depth_node& node, const kez_toolpath_wrapper& w) {
  // For a chain with passes on levels 4 and 5, a new pass on level 5 is measured against level 4.
  // If the level 5 pass is the only one, it is used itself.
  const int n = node.wrapper_count();
  if (node.last_wrapper()->level_number == w.level_number && n >= 2) return node.wrapper_at(n - 2)->contour;
  return node.last_contour();
}

void add_pocket(kez_z_toolpath_group& group, kez_toolpath_wrapper* w) {
  for (depth_node* node : candidates_for(group, *w)) {
    if (!reference_contour(*node, *w)->boxes_overlap(*w->contour)) continue;
    // This must come before take_wrapper: a successful claim stores the contour found as the
    // pass's pass_parent, which take_wrapper reads to choose between continuing and splitting. The
    // first node to claim the pass gets it.
    if (!claims_wrapper(node, w)) continue;
    node->take_wrapper(w);
    return;
  }
  new_top_node(group, w);
}

}  // namespace

int z_node_key(const kez_z_toolpath_node* node) {
  // A split can take away a node's only pass, so a node without passes takes the key of its first
  // child, down to the first one with a pass.
  if (node->wrapper_count() > 0) return node->wrapper_at(0)->order_number;
  const auto* depth = static_cast<const depth_node*>(node);
  return depth->child_count() > 0 ? z_node_key(depth->child_at(0)) : 0;
}

void kez_z_depth_first_toolpath_group::add_wrapper(kez_toolpath_wrapper* wrapper) {
  if (wrapper->island)
    add_island(*this, wrapper);
  else
    add_pocket(*this, wrapper);
}

fm_toolpath* kez_z_depth_first_toolpath_group::output_toolpaths(const z_output& c) {
  std::vector<kez_z_toolpath_node*> sorted;
  while (node_count() > 0) sorted.push_back(static_cast<kez_z_toolpath_node*>(lin_pop(nodes)));
  // The reverse undoes the order of popping, so that the stable sort leaves nodes with equal keys
  // in the order they had in the list.
  std::reverse(sorted.begin(), sorted.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const kez_z_toolpath_node* a, const kez_z_toolpath_node* b) {
    return z_node_key(a) < z_node_key(b);
  });
  for (kez_z_toolpath_node* node : sorted) append_node(node);
  return kez_z_toolpath_group::output_toolpaths(c);
}
