#pragma once
// The nesting tree of a z level's closed profiles: pocket boundaries, the islands inside them,
// pockets inside those islands, and so on. Level 1 holds the outermost profiles, level i + 1 the
// children of level i's profiles; each profile's container is its parent and its child list
// holds the profiles directly inside it.
//
// A region tree's odd levels are pockets (empty space to clear), its even levels islands. When
// the model's outermost sections are islands, the stock contour is put on top of them as level 1
// (wrap_with_stock) and the top-from-slice flag stays 0.
#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/profile.hpp"

class kez_profile_tree {
 public:
  int level_count;
  int top_from_slice;      // 1: level 1 is sliced profiles; 0: the stock contour (or none yet)
  MCX_Lin_List* levels;    // MCX_Lin_List* per level, level 1 first; null for an empty tree
  MCX_Lin_List* profiles;  // every profile of the tree, owned; null for an empty tree
  kez_profile* stock;      // the stock contour put on top by wrap_with_stock, owned; not listed

  // Pool memory comes uncleared: every field is set here.
  kez_profile_tree();
  // release(): deleting a tree deletes its profiles unless release_structure came first.
  ~kez_profile_tree();
  kez_profile_tree(const kez_profile_tree&) = delete;
  kez_profile_tree& operator=(const kez_profile_tree&) = delete;

  // The profile list of level i (1-based); null outside 1..level_count.
  MCX_Lin_List* level_list(int i) const;
  // The first profile of level i, or null.
  kez_profile* first_at_level(int i) const;

  // release_structure, then deletes every profile and the stock contour.
  void release();
  // Frees the level lists and the profile list and forgets the stock contour; the profiles
  // survive (their child lists and containers as they are) and belong to the caller again.
  void release_structure();
  // 1 when a profile of the tree has the same shape as p (kez_wire::same_as, which may turn
  // either wire round), *level then its level, the first match from level 1 down. 0 otherwise.
  int find_profile_level(kez_profile& p, int* level);
  // Clears every profile's child list and appends every profile (not the stock contour) to out.
  void collect_profiles(MCX_Lin_List* out);
  // Makes the stock profile the new level 1, its children the profiles of the old level 1 (whose
  // containers stay as they were). The tree owns the stock profile from now on; it is not put in
  // the profile list.
  void wrap_with_stock(kez_profile* stock_profile);

  KEZ_POOLED(kez_profile_tree)
};

// Fills an empty tree from the closed profiles of list, which is left empty (the profiles move
// to the tree). The list is sorted by XY box area, largest first; each profile's container is
// the nearest larger profile whose box overlaps and that holds its first node off that profile's
// outline (kez_profile::find_container), so nesting is decided by that one node. The top-level
// list and every child list come out smallest first.
void build_profile_tree(kez_profile_tree* tree, MCX_Lin_List* list);
