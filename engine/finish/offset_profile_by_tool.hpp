#pragma once
// The cutter-centre contours of a level's profiles: each outer contour offset inwards by the
// cutter radius, each island outwards, hung onto the profiles as owned sub-profiles.
//
// A flat cutter needs only the plane offset. Any other cutter offsets a little too far and then
// drives the cutter along that offset against the model with the wire drive (wire_drive_pass),
// so the contour follows where the cutter touches the model. A piece of an island's offset that
// the island does not lie in (a bay of the island whose mouth the offset closed) is driven as a
// pocket's contour, the cutter pushed out of it against the bay's walls. A caller may hand in
// another pass.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/finish/tool.hpp"

struct kez_rough_mthd_var;

// One cutter pass over the offset g (its side already set: 1 inside a contour or a bay, 0 round
// an island) at level z0:
// the profile of the cutter's path (at least four nodes, collinear points removed, g's side), or
// null when the pass gives nothing. It leaves g to the caller, and "external_tp_display" 1.
using cutter_pass_fn = kez_profile* (*)(kez_profile& g, double z0, fm_grid* grid, tool& cutter,
                                         const kez_rough_mthd_var& record);

// The wire-drive pass: the cutter, its tip at z0 and on the grid's cells, is pushed along g
// (right of travel for side 1, left for side 0) until it touches the model, with the record's z
// step over, minimum forward step and tolerance; "external_tp_display" is off during the drive
// and 1 after it. Null without a grid, or when the drive gives no point or its profile keeps
// fewer than four nodes.
kez_profile* wire_drive_pass(kez_profile& g, double z0, fm_grid* grid, tool& cutter,
                             const kez_rough_mthd_var& record);

// For every contour of profiles (islands as its children): its offsets become owned sub-profiles
// (with keep_only 1 a copy of itself instead), each island's largest offset its first
// sub-profile; further island pieces go to extras with the extra flag, the contour as container
// and the islands they overlap as cloned children. Without a pass, wire_drive_pass serves the
// cutters that are not flat. The plane offsets of a flat cutter lie `clearance` further off the
// profiles (the arcs of an offset are chords, which cut up to the chord tolerance inside them).
// Nothing is returned.
void offset_profiles_by_tool(MCX_Lin_List* profiles, fm_grid* grid, tool* cutter,
                             const kez_rough_mthd_var* record, int keep_only, MCX_Lin_List* extras,
                             cutter_pass_fn pass = nullptr, double clearance = 0.0);

// The plain cutter offset of one profile into list: by (D + the chord tolerance) / 2 for a flat
// cutter, its arcs made at a quarter of the tolerance (so that no chord comes within D / 2 of the
// profile), by (D + 2 x allowance) x 25/48 for any other; side 1 for an odd nesting index, 2 for
// an even one. Always 1.
int offset_profile_by_cutter(kez_profile* profile, tool* cutter, int index, MCX_Lin_List* list);
