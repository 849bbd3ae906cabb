#pragma once
// Reading and checking the region trees of z levels in tests: a tree as a short text, which grid
// points a region holds, and the region against the truth of the triangles.
#include <string>
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/rough/profile_tree.hpp"

// The tree level by level, "|" between levels, each profile by its side ("S" for the stock
// contour on top), e.g. "S | 0 | 1" or "1 1 | 0"; "" for an empty tree or null.
std::string tree_text(const kez_profile_tree* tree);

// True when (x, y) lies inside an odd number of the tree's profiles (the stock contour counted).
bool in_region(const kez_profile_tree* tree, double x, double y);

// On an n x n grid over the stock's XY box (set off round coordinates): a point lies in the
// region exactly when it lies inside the stock and the column above it, from z + 1e-6 up to
// stock_top, is free of the solid; it must lie so both by the profiles around it and by the tree's
// nesting (the deepest profile holding it, going down through the children, at an odd level). Points within 0.01 of a profile of the tree or of `sections`
// (the model's section at z; may be null) are skipped. Empty when all agree, else the first
// points that do not.
std::string region_grid_faults(const kez_profile_tree* tree, const std::vector<test_triangle>& triangles,
                               const kez_profile& stock, double z, double stock_top, MCX_Lin_List* sections, int n);
