#pragma once
// Which profiles of a level's section lie in the stock.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"

// Appends to out a copy (its points, side, source and fit flag) of every profile of list whose XY
// box overlaps the stock's and that has the stock's shape, or a node inside the stock (ray along
// +x), or else a node on it, or else crosses it (a wall running through a boundary drawn inside
// the model, with every node outside), or, with a reach above 0, comes within the reach of the
// stock's outline in XY. A profile that only touches the stock counts as inside. same_as may
// turn the stock or a profile round.
void select_profiles_in_stock(kez_profile& stock, MCX_Lin_List* list, MCX_Lin_List* out, double reach);

// 1 when the stock's first node lies inside an odd number of the closed profiles: in the
// material of a closed solid's section, whichever way its triangles are wound.
int stock_in_material(const kez_profile& stock, MCX_Lin_List* closed);
