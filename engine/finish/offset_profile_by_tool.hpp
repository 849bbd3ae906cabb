#pragma once
// The cutter-centre contours of a level's profiles: each outer contour offset inwards by the
// cutter radius, each island outwards, hung onto the profiles as owned sub-profiles.
//
// A flat cutter needs only the plane offset. Any other cutter offsets a little too far and then
// drives the cutter along that offset against the model; that drive is the cutter pass handed in
// by the caller (it needs the wire drive), and without one such cutters get no contours.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/finish/tool.hpp"

struct kez_rough_mthd_var;

// One cutter pass over the offset g (its side already set: 1 contour, 0 island) at level z0:
// the profile of the cutter's path (at least four nodes, collinear points removed, g's side), or
// null when the pass gives nothing. It leaves g to the caller, and "external_tp_display" 1.
using cutter_pass_fn = kez_profile* (*)(kez_profile& g, double z0, const fm_grid* grid, tool& cutter,
                                         const kez_rough_mthd_var& record);

// For every contour of profiles (islands as its children): its offsets become owned sub-profiles
// (with keep_only 1 a copy of itself instead), each island's largest offset its first
// sub-profile; further island pieces go to extras with the extra flag, the contour as container
// and the islands they overlap as cloned children. Nothing is returned.
void offset_profiles_by_tool(MCX_Lin_List* profiles, const fm_grid* grid, tool* cutter,
                             const kez_rough_mthd_var* record, int keep_only, MCX_Lin_List* extras,
                             cutter_pass_fn pass = nullptr);

// The plain cutter offset of one profile into list: by D / 2 for a flat cutter, by
// (D + 2 x allowance) x 25/48 for any other; side 1 for an odd nesting index, 2 for an even one.
// Always 1.
int offset_profile_by_cutter(kez_profile* profile, tool* cutter, int index, MCX_Lin_List* list);
