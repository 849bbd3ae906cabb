#pragma once
// The level stack of a z-level run (roughing, waterline): per level its number, z, region tree
// and the toolpath regions its clearing made, kept until the whole z range is done; and the work
// over all levels at the end: final drill points, toolpath assembly, release.
//
// How the roughing run uses it (rough_loop.hpp), level by level from the top:
//   add_level(n, z, tree)            the level's region tree; the stack owns it from now on
//   cut_level_spiral / _zigzag(n)    right after, when toolpaths are generated: clear the
//                                    pockets of level number n into that level's region list
//   level_tree(level_count)          the region above, for the next level's region
// and at the end: collect_drill_points (spiral) or collect_zigzag_drill_points (zig-zag),
// assemble_spiral_toolpath or assemble_zigzag_toolpath, update_final_drill_points, destroy.
//
// Contract between the clearing and the rest of the run:
//   - A level's tree holds its pockets on the odd tree levels 1, 3, ... and their islands on the
//     even ones (profile_tree.hpp). Its top-from-slice flag is 0 when level 1 is the stock
//     contour (or the whole stock section of a level above the model): that contour is then
//     itself the cutter path at the stock's edge.
//   - The clearing of level n works only on that level: it finds it with find_level(n) and does
//     nothing when there is none. It gives the level a region list (kez_toolpath_region items,
//     toolpath_region.hpp, in machining order; a region without contours is never stored).
//   - Spiral clearing leaves on each pocket profile (tree levels 1, 3, ...) its entry list of
//     entry contours (kez_profile copies; a contour marked entered needs no drilled entry);
//     zig-zag clearing leaves kez_drill_point records there. collect_*drill_points empties and
//     deletes them.
//   - A pocket's source is the pocket of the level above it descends from (null when none, and
//     at the first level with a region); the clearing may read it up to the end of the run.
//   - The assembly reads every region's last point and gives the caller a new toolpath, or null.
//
// Every record comes from its pool uncleared; the constructors set every field.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/toolpath.hpp"

class kez_profile_tree;
class method_var;
class kez_z_toolpath_group;
class tool;

struct kez_stack_level {
  int number;              // 1-based, as the run numbers its levels
  double z;                // engine units
  kez_profile_tree* tree;  // owned
  MCX_Lin_List* regions;   // kez_toolpath_region items, owned; made by the level's clearing

  kez_stack_level(int level_number, double level_z, kez_profile_tree* level_tree);
  KEZ_POOLED(kez_stack_level)
};

class kez_stack {
 public:
  MCX_Lin_List* levels;              // kez_stack_level items, made on the first add
  int level_count;
  MCX_Lin_List* final_drill_points;  // fm_position items, owned; made on the first point
  kez_z_toolpath_group* z_group;     // waterline's level results; not released by destroy

  kez_stack();
  // destroy().
  ~kez_stack();
  kez_stack(const kez_stack&) = delete;
  kez_stack& operator=(const kez_stack&) = delete;

  // Stacks a level with a tree (the stack takes it) and answers 1; a null tree adds nothing (0).
  int add_level(int number, double z, kez_profile_tree* tree);
  // The level at position i (1-based), or null.
  kez_stack_level* level_at(int i) const;
  // The level numbered n, or null.
  kez_stack_level* find_level(int number) const;
  // The level stacked just before the given one, or null (for the first, or one not stacked).
  kez_stack_level* level_above(const kez_stack_level* level) const;
  // The tree of the level at position i; null past the last level (or when it was freed).
  kez_profile_tree* level_tree(int i) const;
  // The z of the level at position i; 0.0 when there is none.
  double level_z(int i) const;
  // Deletes the tree of the level at position i with its profiles and clears the field; nothing
  // when there is no such level.
  void free_level_tree(int i);

  // The final drill points of spiral roughing: every level's pocket entry contours (tree levels
  // 1, 3, ...) are taken off and deleted; the first point of each one not marked entered is
  // merged (merge_drill_point) into the stack's list at the level's z and into the caller's list,
  // where a point of the same x and y is only ever lowered.
  void collect_drill_points(MCX_Lin_List* drills);
  // The same for zig-zag roughing: the pockets' kez_drill_point records, those not used merged.
  void collect_zigzag_drill_points(MCX_Lin_List* drills);
  // Copies into the caller's list every final drill point whose x and y it lacks; nothing when
  // both lists hold as many points (whatever they hold) or the stack has none.
  void update_final_drill_points(MCX_Lin_List* drills);

  // Clears the pockets of the level numbered n (spiral_level_clearing.cpp: the level's pockets
  // get their cutter-centre contours, and the spiral regions made from them go to the level's
  // region list). Nothing when there is no such level, or without a record or cutter.
  void cut_level_spiral(int n, fm_grid* grid, fm_grid* offset_grid, kez_rough_mthd_var* record, tool* cutter);
  void cut_level_zigzag(int n, fm_grid* grid, fm_grid* offset_grid, kez_rough_mthd_var* record, tool* cutter);
  // The roughing toolpath over all levels into *result (the caller's), or null. The spiral one
  // (spiral_toolpath_assembly.cpp) is null when no level has a region.
  void assemble_spiral_toolpath(kez_rough_mthd_var* record, tool* cutter, fm_toolpath** result);
  void assemble_zigzag_toolpath(kez_rough_mthd_var* record, tool* cutter, kez_profile* stock,
                                fm_toolpath** result);

  // Waterline (waterline_loop.hpp): the passes of the level numbered n go into the stack's z
  // toolpath group, made on first use (level-first when toolpath_reorder_type is 0, else
  // depth-first). For every pocket level j = 1, 3, ... of the level's tree the outer contours'
  // passes and their islands' are made (waterline_level_passes, with the 0-based index j - 1;
  // pocket passes side 1, island passes side 0) and wrapped into the group. Nothing when the stack
  // has fewer than n levels or the level's tree has none. cusp control may change level_step.
  void group_waterline_level(int n, tool* cutter, fm_grid* grid, method_var* record, double& level_step);
  // The group's passes as one toolpath (the caller's), ordered from the record's start point;
  // null without a group or when nothing was made. The pass output starts afresh.
  fm_toolpath* output_waterline_toolpath(tool* cutter, method_var* record, fm_grid* grid, kez_profile* boundary);
  // Deletes the z toolpath group with what is left in it.
  void release_z_group();

  // Deletes every level with its tree and regions and every final drill point; the stack is
  // empty afterwards. The z toolpath group is left as it is.
  void destroy();

  KEZ_POOLED(kez_stack)
};
