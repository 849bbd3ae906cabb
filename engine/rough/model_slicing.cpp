/*
 * Cuts the grid's cells with a plane and turns the cuts into profiles by chaining twice, first
 * with a tight tolerance, then with a looser one that bridges gaps. Each stage drains the list of
 * the one before it. Profiles still open wait in a working list, which is offered to the rim
 * closing first and to the nearest-end joining last.
 */
#include "engine/rough/model_slicing.hpp"

#include <cstdio>

#include "engine/rough/cluster.hpp"
#include "engine/rough/cluster_chaining.hpp"
#include "engine/rough/open_chain_joins.hpp"
#include "engine/rough/section_cuts.hpp"
#include "engine/rough/section_rim.hpp"

namespace {

// Ends of traced pieces that meet within this are one point of the section.
constexpr double piece_join_tolerance = 0.0001;
// Chains whose ends lie this near are joined before they become profiles.
constexpr double chain_join_tolerance = 0.11;

MCX_Lin_List* first_chaining(MCX_Lin_List* clusters) {
  auto* chains = new MCX_Lin_List();
  // The loop ends only because chain_clusters takes what it chains out of the list.
  while (clusters->count > 0) {
    cluster* chain = nullptr;
    chain_clusters(clusters, piece_join_tolerance, &chain);
    lin_append(chains, chain);
  }
  return chains;
}

// Chains become profiles: closed ones go to closed, the others to the open working list.
void second_chaining(MCX_Lin_List* chains, const kez_unit_vector& normal, MCX_Lin_List* closed,
                     MCX_Lin_List* working) {
  while (chains->count > 0) {
    cluster* chain = nullptr;
    chain_clusters(chains, chain_join_tolerance, &chain);
    if (chain->count() > 0) {
      // This has to precede the conversion, because is_closed on the finished profile decides
      // which list receives it.
      cluster_close_near_start(chain);
      kez_profile* profile = chain_to_profile(chain, normal);
      if (profile != nullptr) lin_append(profile->is_closed() ? closed : working, profile);
    }
    cluster_destroy(chain);
  }
}

}  // namespace

MCX_Lin_List* grid_cell_list(fm_grid* grid) {
  // The entries point into the grid, so the list must not outlive it.
  auto* cells = new MCX_Lin_List();
  for (int i = 0; i < grid->nx; ++i)
    for (int j = 0; j < grid->ny; ++j) lin_append(cells, &grid->cell(i, j));
  return cells;
}

void slice_model_at_z(fm_grid* grid, const infinite_plane& plane, MCX_Lin_List* closed, MCX_Lin_List* open) {
  if (grid == nullptr) {
    std::fputs("\n Body not initialised ", stdout);
    return;
  }
  MCX_Lin_List* cells = grid_cell_list(grid);
  if (cells->count == 0) {
    lin_destroy(cells);
    return;
  }
  cells_clear_marks(cells);
  MCX_Lin_List* clusters = cluster_plane_cuts(grid, plane, cells);
  MCX_Lin_List* chains = first_chaining(clusters);
  lin_destroy(clusters);
  auto* working = new MCX_Lin_List();
  // The caller's list may already hold profiles: with 3 on entry, this slice's own begin at index
  // 3.
  const int first_closed = closed->count;
  second_chaining(chains, plane.normal, closed, working);
  lin_destroy(chains);
  close_sections_on_rim(grid, plane, working, closed, first_closed);
  if (working->count > 0) join_open_chains(working, grid, closed, open);
  cells_clear_marks(cells);
  lin_destroy(cells);
  lin_destroy(working);
}
