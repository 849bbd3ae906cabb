#pragma once
// A level's section reconciled with the region of the level above: what the cutter cannot reach
// from above (material that overhangs this level) stays an island, and a pocket of this level is
// cut only where the pocket above it reaches down.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"

class kez_profile_tree;
class tool;

// Combines the full region of the level above (previous, with nP levels) with this level's
// section tree (current, nN levels) level by level into out, as new profiles at z. With parity 1
// the trees' level 1 holds islands (material), with parity 0 pockets.
//  - parity 1 and nP + 1 < nN, when previous's level 1 touches current's level nN - nP + 1:
//    current's outer levels 1 .. nN - nP are new outside material; copies go to out and the
//    pairing below starts that many levels down current.
//  - For each of the min(nP, nN) paired levels: islands are united (side 0); for pockets, the
//    current pockets the cutter fits in are intersected with the pockets above (side 1, sourced
//    from the pocket above), and those that met no pocket above are copied as they are.
//  - When current has more levels and no shift was made, its next level comes whole with all it
//    holds if it is an island level; a pocket level brings only the pockets the cutter fits in,
//    each with all it holds. Deeper levels are not used.
// Copies keep the side (and the fit flag where a whole subtree is copied).
void combine_with_previous_level(fm_grid* grid, kez_profile_tree* previous, kez_profile_tree* current, int parity,
                                 double z, MCX_Lin_List* out, tool* cutter);

// 1 when some pair of profiles, one from each list, has overlapping XY boxes and the first's
// first node lies inside or on the second, or the two wires cross.
int profile_lists_touch(MCX_Lin_List* first, MCX_Lin_List* second);
