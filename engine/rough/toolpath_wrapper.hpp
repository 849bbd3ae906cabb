#pragma once
// One waterline pass as a z toolpath group holds it: the pass's contour (a kez_profile of cutter
// positions at one z), where it comes from and a scratch distance of the nearest-next ordering.
//
// Order numbers: the 0-based index of the pocket-tree level the pass comes from, plus 1 for an
// island pass, so pocket passes have even numbers and island passes odd ones.
#include <cstdint>

#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/profile.hpp"

struct kez_stack_level;
class kez_z_toolpath_group;

struct kez_toolpath_wrapper {
  kez_profile* contour;      // owned once the wrapper is in a group
  int unused = 0;
  double distance = 0.0;     // nearest-next ordering
  std::int16_t order_number;
  std::int16_t level_number; // of the z level, from 1 at the top
  int island;                // 1 for an island pass

  kez_toolpath_wrapper(kez_profile* pass, int order, int level, int island_pass);
  kez_toolpath_wrapper(const kez_toolpath_wrapper&) = delete;
  kez_toolpath_wrapper& operator=(const kez_toolpath_wrapper&) = delete;
  KEZ_POOLED(kez_toolpath_wrapper)
};

// Deletes the wrapper with its contour.
void delete_wrapper(kez_toolpath_wrapper* wrapper);

// Every profile taken from the end of the list is wrapped, with order number k + 1 for an island
// pass (side 0) and k for a pocket pass, the stack level's number and the island flag, and added
// to the group, which owns it from then on. The list is left empty.
void wrap_into_z_group(const kez_stack_level& level, int k, kez_z_toolpath_group* group, MCX_Lin_List* passes);
