// The pocket tree of the depth-first nodes: which chain a pocket pass continues, where a pocket
// splits, and the weights by which children are machined heaviest first.
#include <algorithm>
#include <vector>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/rough/toolpath_wrapper.hpp"
#include "engine/rough/z_toolpath_node.hpp"

namespace {

using depth_node = kez_z_depth_first_toolpath_node;

// A new pocket child of the node holding the wrapper.
void new_pocket_child(depth_node* node, kez_toolpath_wrapper* wrapper) {
  auto* child = new kez_z_depth_first_pocket_toolpath_node();
  child->append_wrapper(wrapper);
  node->add_child(child);
}

kez_profile* second_last_contour(const depth_node* node) {
  const int n = node->wrapper_count();
  // Null for a chain of fewer than two passes; callers comparing parents must rule out a null
  // parent first.
  return n >= 2 ? node->wrapper_at(n - 2)->contour : nullptr;
}

// The node's last pass splits with the wrapper: both become children of their own.
void split_chain(depth_node* node, kez_toolpath_wrapper* wrapper) {
  // For a chain A, B and a new pass C lying in A, the node keeps A and gets the children B and C.
  // A chain of one pass is left empty, with its children only.
  new_pocket_child(node, node->pop_wrapper());
  new_pocket_child(node, wrapper);
}

}  // namespace

// A node deletes its whole subtree, so a child must have one parent and no place in the group's
// list.
kez_z_depth_first_toolpath_node::~kez_z_depth_first_toolpath_node() {
  while (child_count() > 0) delete static_cast<depth_node*>(lin_pop(children));
  lin_destroy(children);
}

kez_z_depth_first_toolpath_node* kez_z_depth_first_toolpath_node::child_at(int i) const {
  return children != nullptr ? static_cast<depth_node*>(lin_item_at(children, i)) : nullptr;
}

void kez_z_depth_first_toolpath_node::add_child(kez_z_depth_first_toolpath_node* child) {
  if (children == nullptr) children = new MCX_Lin_List();
  lin_append(children, child);
}

void kez_z_depth_first_pocket_toolpath_node::take_wrapper(kez_toolpath_wrapper* wrapper) {
  // The branches come first, so that a pass belonging to a child does not split this chain.
  for (int i = 0; i < child_count(); ++i)
    if (insert_into_child(child_at(i), wrapper)) return;
  const kez_profile* parent = wrapper->contour->pass_parent;
  if (wrapper_count() > 0) {
    // Parents are compared as pointers, using what claims_wrapper stored, not by shape.
    if (parent == last_contour())
      append_wrapper(wrapper);
    else
      split_chain(this, wrapper);
  } else if (child_count() == 0) {
    append_wrapper(wrapper);
  } else {
    // The chain was emptied by a split and no branch took the pass, so it becomes a further child.
    new_pocket_child(this, wrapper);
  }
}

int insert_into_child(kez_z_depth_first_toolpath_node* node, kez_toolpath_wrapper* wrapper) {
  for (int i = 0; i < node->child_count(); ++i)
    if (insert_into_child(node->child_at(i), wrapper)) return 1;
  if (node->wrapper_count() == 0) return 0;
  const kez_profile* parent = wrapper->contour->pass_parent;
  if (parent == node->last_contour()) {
    // A last pass that already has children has branched, so another pass under it becomes their
    // sibling rather than lengthening the chain.
    if (node->child_count() > 0)
      new_pocket_child(node, wrapper);
    else
      node->append_wrapper(wrapper);
    return 1;
  }
  // Without the null test, a pass with no parent would match a chain too short to have a
  // second-last contour.
  if (parent != nullptr && parent == second_last_contour(node)) {
    split_chain(node, wrapper);
    return 1;
  }
  return 0;
}

int contour_within(kez_profile& inner, kez_profile& outer) {
  if (inner.head == nullptr || outer.head == nullptr || !inner.boxes_overlap(outer)) return 0;
  // Only inner's first node is tested, moved to outer's height because the two may lie on
  // different levels. If it is outside, a crossing still counts as within; an inner contour that
  // merely surrounds outer does not.
  const fm_position first(inner.head->x, inner.head->y, outer.head->z);
  const kez_vector along_x(1.0, 0.0, 0.0);
  if (point_in_profile(outer, along_x, first) || point_on_wire(outer, first)) return 1;
  std::vector<fm_position> crossings;
  int overlap = 0;
  return outer.collect_crossings(inner, crossings, &overlap) && !crossings.empty() ? 1 : 0;
}

int claims_wrapper(kez_z_depth_first_toolpath_node* node, kez_toolpath_wrapper* wrapper) {
  for (int i = 0; i < node->child_count(); ++i)
    if (claims_wrapper(node->child_at(i), wrapper)) return 1;
  if (node->wrapper_count() == 0) return 0;
  kez_profile* k = node->last_contour();
  // With passes on levels 3 and 4, a second pass on level 4 is tested against level 3. Its parent
  // is then not the last contour, which is what makes the insertion split the chain.
  if (node->last_wrapper()->level_number == wrapper->level_number && node->wrapper_count() > 1)
    k = second_last_contour(node);
  if (!contour_within(*wrapper->contour, *k)) return 0;
  wrapper->contour->pass_parent = k;
  return 1;
}

void sort_children(kez_z_depth_first_toolpath_node* node) {
  std::vector<depth_node*> children;
  while (node->child_count() > 0) children.push_back(static_cast<depth_node*>(lin_pop(node->children)));
  // Restores the list order after popping, so that children of equal weight keep it through the
  // stable sort.
  std::reverse(children.begin(), children.end());
  std::stable_sort(children.begin(), children.end(),
                   [](const depth_node* a, const depth_node* b) { return a->weight > b->weight; });
  for (depth_node* child : children) lin_append(node->children, child);
}

void z_node_weight(kez_z_depth_first_toolpath_node* node) {
  if (node->child_count() == 0) {
    node->weight += node->wrapper_count();
    return;
  }
  for (int i = 0; i < node->child_count(); ++i) {
    z_node_weight(node->child_at(i));
    // A node weighs its own passes plus its heaviest child, not the sum of its children: starting
    // from zero, 2 own passes over children of 3 and 5 give 7.
    node->weight = std::max(node->weight, node->child_at(i)->weight);
  }
  node->weight += node->wrapper_count();
  // Sorting has to wait until the loop has weighed each child.
  sort_children(node);
}
