#pragma once
// Joining traced clusters end to end into chains, and turning a chain into a profile.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/cluster.hpp"

// Takes the first cluster off the list as a new chain (*chain; its points move, the taken record
// is freed) and joins to it, one per pass for as many passes as the list held others, the first
// cluster whose ends meet the chain's (3D distances): its first point the chain's last (<= tol),
// its last the chain's last (<= tol, joined reversed), its last the chain's first (< tol), its
// first the chain's first (< tol, joined reversed). At each join the chain's meeting point gives
// way to the other's; the joined cluster leaves the list. Ends with cluster_clean_points.
// 0 for an empty list (no chain) or a chain of fewer than two points (handed out unjoined);
// else 1.
int chain_clusters(MCX_Lin_List* clusters, double tolerance, cluster** chain);

// A new profile of the chain's points (consecutive points equal within 1e-6 give one node), with
// side 1 when normal . side vector < 0, else 0; reversed, with its side toggled, when it is open or
// does not run counter-clockwise about the normal. Null for fewer than two distinct points.
kez_profile* chain_to_profile(const cluster* chain, const kez_unit_vector& normal);
