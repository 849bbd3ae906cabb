#pragma once
// The z toolpath group: collects the waterline passes of every level, each in a
// kez_toolpath_wrapper, and turns them into one toolpath at the end. Its nodes
// (z_toolpath_node.hpp) decide the machining order:
//
//   kez_z_level_first_toolpath_group   one node per level, the levels from the top down, the
//                                      passes of a level nearest-next
//   kez_z_depth_first_toolpath_group   the passes chained across the levels into pockets and
//                                      islands, each machined down through all its levels
//                                      before the next; top nodes by their first order number
//
// The level stack makes the group on the first waterline level; output consumes the nodes.
#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/z_pass_output.hpp"

struct kez_toolpath_wrapper;
class kez_z_toolpath_node;

class kez_z_toolpath_group {
 public:
  MCX_Lin_List* nodes = nullptr;  // z toolpath nodes, owned; made on the first add

  kez_z_toolpath_group(const kez_z_toolpath_group&) = delete;
  kez_z_toolpath_group& operator=(const kez_z_toolpath_group&) = delete;
  // Deletes every node that is left, with its passes.
  virtual ~kez_z_toolpath_group();
  // Takes the wrapper into the group, which owns it from then on.
  virtual void add_wrapper(kez_toolpath_wrapper* wrapper) = 0;
  // The toolpath of every node in list order: the start point (class 2) and the lead-in of the
  // first pass in front, the lead-out and lead-in between nodes, the lead-out of the last pass
  // at the end. Null when nothing was made. The nodes are consumed.
  virtual fm_toolpath* output_toolpaths(const z_output& c);

  // Hands the point to every top node's ordering in list order, so that each node goes on from
  // where the one before it left the point.
  void order_from(fm_position& point);

  int node_count() const { return nodes != nullptr ? nodes->count : 0; }
  kez_z_toolpath_node* node_at(int i) const;
  void append_node(kez_z_toolpath_node* node);

  KEZ_POOLED(kez_z_toolpath_group)

 protected:
  kez_z_toolpath_group() = default;
};

class kez_z_level_first_toolpath_group : public kez_z_toolpath_group {
 public:
  kez_z_level_first_toolpath_group() = default;
  // A wrapper of a deeper level than the last node's starts a new node; any other joins the last.
  void add_wrapper(kez_toolpath_wrapper* wrapper) override;
  KEZ_POOLED(kez_z_level_first_toolpath_group)
};

class kez_z_depth_first_toolpath_group : public kez_z_toolpath_group {
 public:
  kez_z_depth_first_toolpath_group() = default;
  // The wrapper continues the chain of a top node of its order number that holds it (an island
  // below several chains merges them under a new island node), or starts a new top node.
  void add_wrapper(kez_toolpath_wrapper* wrapper) override;
  // The top nodes sorted by key (stable), then the common output.
  fm_toolpath* output_toolpaths(const z_output& c) override;
  KEZ_POOLED(kez_z_depth_first_toolpath_group)
};

// A node's key: the order number of its first wrapper, else its first child's key, else 0.
int z_node_key(const kez_z_toolpath_node* node);
