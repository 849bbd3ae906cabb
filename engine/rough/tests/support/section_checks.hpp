#pragma once
// Checking model sections against the triangles they were cut from, for the slicing tests and
// the z-level tests that build on it. Each check answers an empty text when all is well, else a
// text naming the first faults found.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/core/tests/support/model_fixture.hpp"

// The two lists a slice fills; the profiles in them are deleted with it.
struct section_lists {
  MCX_Lin_List* closed;
  MCX_Lin_List* open;
  section_lists();
  ~section_lists();
  section_lists(const section_lists&) = delete;
  section_lists& operator=(const section_lists&) = delete;
  kez_profile* closed_at(int i) const { return static_cast<kez_profile*>(lin_item_at(closed, i)); }
  kez_profile* open_at(int i) const { return static_cast<kez_profile*>(lin_item_at(open, i)); }
};

std::vector<fm_position> profile_points(const kez_wire& wire);

// Every point of every profile of the list within 1e-6 of the height z and of some triangle.
std::string section_point_faults(MCX_Lin_List* profiles, const std::vector<test_triangle>& triangles, double z);

// On an n x n grid of points over the XY box (set off the round coordinates of the solids), a
// point lies in the section's material (inside a side-0 profile and inside no side-1 profile
// that lies within that one) exactly when the solid holds it at height z; points within 0.01 of
// a profile are skipped.
std::string section_material_faults(MCX_Lin_List* closed, const std::vector<test_triangle>& triangles, double z,
                                    double x0, double y0, double x1, double y1, int n);

// The facet flags of the whole model, with a pattern put into bits 4-7 first: bits the slicing
// does not own and must leave as they are.
std::vector<std::pair<PFACET*, std::uint32_t>> mark_facets_with_classes(fm_grid* grid);
// Every facet's flags as recorded (so no slice mark is left and no other bit changed) and every
// edge flag byte 0.
std::string slice_mark_faults(const std::vector<std::pair<PFACET*, std::uint32_t>>& recorded);
// Takes the pattern off again.
void clear_facet_classes(fm_grid* grid);
