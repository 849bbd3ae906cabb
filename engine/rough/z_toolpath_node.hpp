#pragma once
// The nodes of a z toolpath group (z_toolpath_group.hpp). A node keeps waterline passes
// (kez_toolpath_wrapper, owned), orders them from a reference point and turns them into toolpath
// segments with their leads and links.
//
//   kez_z_toolpath_node                      the passes in a list; orders and outputs nothing
//   kez_z_level_first_toolpath_node          the passes of one z level: nearest-next order
//   kez_z_depth_first_toolpath_node          a chain of passes down through the levels, with the
//                                            chains it split into (pocket) or merged from (island)
//                                            as children; the links between its own passes
//   kez_z_depth_first_pocket_toolpath_node   a pocket: its passes top down, then its children
//   kez_z_depth_first_island_toolpath_node   an island: its children (the islands that merged
//                                            into it above), then its own passes
//
// A pocket pass's contour is claimed by the contour of the level above it lies in (or crosses);
// that contour becomes its pass_parent, and the pocket insert follows the chains by it.
#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/z_pass_output.hpp"

struct kez_toolpath_wrapper;

class kez_z_toolpath_node {
 public:
  MCX_Lin_List* wrappers = nullptr;  // kez_toolpath_wrapper, owned; made on the first take

  kez_z_toolpath_node() = default;
  kez_z_toolpath_node(const kez_z_toolpath_node&) = delete;
  kez_z_toolpath_node& operator=(const kez_z_toolpath_node&) = delete;

  // Takes the wrapper (the node owns it from now on): appends it.
  virtual void take_wrapper(kez_toolpath_wrapper* wrapper);
  // Restarts the passes near the reference and orders them; the reference is left at the start of
  // the last pass handled. Nothing here.
  virtual void order_passes(fm_position& reference);
  // Appends the node's passes with their leads and links to *toolpath, made when null. Nothing
  // here.
  virtual void output_passes(const z_output& c, fm_toolpath** toolpath);
  // Deletes every wrapper with its contour.
  virtual ~kez_z_toolpath_node();

  int wrapper_count() const { return wrappers != nullptr ? wrappers->count : 0; }
  kez_toolpath_wrapper* wrapper_at(int i) const;
  // Null without wrappers.
  kez_toolpath_wrapper* last_wrapper() const;
  kez_profile* last_contour() const;
  // Appends the wrapper (made on first use).
  void append_wrapper(kez_toolpath_wrapper* wrapper);
  // Removes and returns the last wrapper; null without wrappers.
  kez_toolpath_wrapper* pop_wrapper();

  KEZ_POOLED(kez_z_toolpath_node)
};

class kez_z_level_first_toolpath_node : public kez_z_toolpath_node {
 public:
  // One pass: restarted at its point nearest to the reference unless its range flag is set.
  // Several: each next pass is the one that starts nearest to where the last one started.
  void order_passes(fm_position& reference) override;
  // Always a new toolpath into *toolpath (none without passes): the passes with the lead-out and
  // lead-in between them.
  void output_passes(const z_output& c, fm_toolpath** toolpath) override;
  KEZ_POOLED(kez_z_level_first_toolpath_node)
};

class kez_z_depth_first_toolpath_node : public kez_z_toolpath_node {
 public:
  int weight = 0;                   // grows with every z_node_weight, never reset
  MCX_Lin_List* children = nullptr; // kez_z_depth_first_toolpath_node, owned; made on first use

  // Deletes the children, then the wrappers.
  ~kez_z_depth_first_toolpath_node() override;
  // Appends to the toolpath the link from its last segment to `next` by the record's
  // transition (0 retract, 1 over the model, 2 lifted by the feed distance); nothing without a
  // next segment or a segment to leave. The link takes the last segment's pass number.
  virtual void z_link_moves(const z_output& c, fm_toolpath* toolpath, toolpath_seg* next);

  int child_count() const { return children != nullptr ? children->count : 0; }
  kez_z_depth_first_toolpath_node* child_at(int i) const;
  void add_child(kez_z_depth_first_toolpath_node* child);

  KEZ_POOLED(kez_z_depth_first_toolpath_node)

 protected:
  // Own passes i = 0, 1, ...: the lead pair before the first when the toolpath already holds
  // segments, the z link before each later one.
  void output_own_passes(const z_output& c, fm_toolpath* toolpath);
};

class kez_z_depth_first_pocket_toolpath_node : public kez_z_depth_first_toolpath_node {
 public:
  // The pocket insert: the wrapper (its contour's pass_parent set by claims_wrapper) goes to the
  // child whose chain it continues, onto this chain, or, where this chain splits, into new
  // children.
  void take_wrapper(kez_toolpath_wrapper* wrapper) override;
  // Weighs the tree, restarts its own passes (those without a range flag) one after another
  // from the reference, then orders the children.
  void order_passes(fm_position& reference) override;
  // Its own passes, then each child's, with a lead pair before each child.
  void output_passes(const z_output& c, fm_toolpath** toolpath) override;
  KEZ_POOLED(kez_z_depth_first_pocket_toolpath_node)
};

class kez_z_depth_first_island_toolpath_node : public kez_z_depth_first_toolpath_node {
 public:
  // Weighs the tree, orders the children, then restarts its own passes.
  void order_passes(fm_position& reference) override;
  // Each child's passes (a lead pair between children), then its own passes.
  void output_passes(const z_output& c, fm_toolpath** toolpath) override;
  KEZ_POOLED(kez_z_depth_first_island_toolpath_node)
};

// Restarts the pass at its point nearest to the reference (taken at the pass's height) and moves
// the reference to the new start.
void restart_pass_near(kez_profile& contour, fm_position& reference);

// The pocket tree.
//
// Offers the pocket wrapper to the node's chain, its children first: 1 when taken.
int insert_into_child(kez_z_depth_first_toolpath_node* node, kez_toolpath_wrapper* wrapper);
// 1 when some contour of the node's tree (children first; then the node's last contour, or its
// second-last when the last lies on the wrapper's level) holds the wrapper's contour: boxes that
// overlap, and its first node inside or on that contour, or the two crossing. The claiming
// contour becomes the wrapper contour's pass_parent.
int claims_wrapper(kez_z_depth_first_toolpath_node* node, kez_toolpath_wrapper* wrapper);
// Adds the node's pass count to its weight, after the largest of its children's weights, and
// sorts the children heaviest first (equal weights keep their order).
void z_node_weight(kez_z_depth_first_toolpath_node* node);
void sort_children(kez_z_depth_first_toolpath_node* node);
// 1 when the contour `inner`, its first node taken at the z of outer's first node, lies inside
// or on `outer`, or the two cross; both boxes must overlap in XY.
int contour_within(kez_profile& inner, kez_profile& outer);
