/*
 * Sorts chains by level and groups them into depth bands, each of which also carries the chains of
 * the bands opened before it. The comparison feeds the sort, and the grouping depends on that
 * descending order: a band must be complete before the next one copies its chains. The list
 * rotation stands apart from this and serves closed loops.
 */
#include <vector>

#include "engine/core/tolerances.hpp"
#include "pocket/region.hpp"

PKT_POOL_DEFINE(Region)
PKT_POOL_DEFINE(ToolpathStage)

int compare_chain_levels(const void* a, const void* b) {
  const double za = (*static_cast<PktChain* const*>(a))->z;
  const double zb = (*static_cast<PktChain* const*>(b))->z;
  // The arguments point at list slots, hence the double indirection. Levels closer than the
  // tolerance compare equal.
  if (zb - kez_coordinate_tolerance > za) return 1;
  if (za > zb - kez_coordinate_tolerance && za < zb + kez_coordinate_tolerance) return 0;
  return -1;
}

void rotate_lin_list(MFR_Lin_List& list, int s) {
  if (s <= 0 || s >= list.count) return;
  std::vector<void*> items;
  for (int i = 0; i < list.count; ++i) items.push_back(list.lin_item(i));
  list.lin_clear();
  const int n = static_cast<int>(items.size());
  // With s = 1, a b c d becomes b c d a.
  for (int i = 0; i < n; ++i) list.lin_append(items[static_cast<std::size_t>((i + s) % n)]);
}

namespace {

ToolpathStage* open_stage(MFR_Lin_List& stages, ToolpathStage* current, PktChain* chain) {
  auto* stage = new ToolpathStage(0, 0);
  if (current) {
    current->lower_z = chain->z;
    stage->chains.lin_append_all(current->chains);
  }
  stage->chains.lin_append(chain);
  stage->z = chain->z;
  stages.lin_append(stage);
  return stage;
}

}  // namespace

// With a boundary at 0 and other chains at 5, -3, -3 and -8, the first stage holds the boundary
// and 5, the second adds both at -3, and the third adds -8.
int group_chains_into_stages(MFR_Lin_List& chains, MFR_Lin_List& stages) {
  sort_lin_list(chains, compare_chain_levels);
  PktChain* boundary = nullptr;
  for (int i = 0; i < chains.count && !boundary; ++i)
    if (lin_at<PktChain>(chains, i)->kind == 0) boundary = lin_at<PktChain>(chains, i);
  if (!boundary) return 1;
  ToolpathStage* current = open_stage(stages, nullptr, boundary);
  for (int i = 0; i < chains.count; ++i) {
    PktChain* c = lin_at<PktChain>(chains, i);
    if (c->kind != 0 && c->z > boundary->z - kez_coordinate_tolerance) current->chains.lin_append(c);
  }
  for (int i = 0; i < current->chains.count; ++i)
    chains.lin_remove_item(current->chains.lin_item(i));
  double r = 0.0;
  for (int i = 0; i < chains.count; ++i) {
    PktChain* c = lin_at<PktChain>(chains, i);
    if (i == 0 || r - kez_coordinate_tolerance >= c->z) {
      current = open_stage(stages, current, c);
      r = c->z;
    } else {
      current->chains.lin_append(c);
    }
  }
  current->lower_z = boundary->z;
  return 1;
}
