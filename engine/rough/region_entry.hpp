#pragma once
// The way into a spiral region's first contour: from outside the stock for a contour marked
// entered, else down above a drill point that the region's contour serves (or above the
// contour's start) and over to the contour; and whether the cutter must lift between the region
// before and this one.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/toolpath.hpp"

struct kez_stack_level;
class tool;

// How a drill point lies to a contour.
enum class drill_kind : int { none = 0, on_contour = 1, inside = 2 };

// The entry into the contour, appended to the segment. Marked entered: entry_from_outside, the
// entry point where its cut begins. Otherwise the entry point is the drill point that
// find_entry_drill_point finds (*found 1, *drill the point at the contour's height), else the
// contour's first node; the segment gets (entry point at the clearance plane) class 3 and (entry
// point at the contour's z plus the feed distance) class 4, and a drill point found is joined to
// the contour (link_to_next_profile). first and current are the reference of an entry from
// outside: the record's start point for the first region of a level, else the current point.
void add_region_entry(kez_stack_level* level, kez_profile* contour, int first, const fm_position& current,
                      const kez_rough_mthd_var* rough, tool* cutter, MCX_Lin_List* level_profiles, int ramp,
                      toolpath_seg* segment, MCX_Lin_List* drill_points, fm_position& drill, int& found,
                      fm_position& entry);

// Of the drill points (fm_position items) not above the contour's height (by 1e-6 or more), the
// one nearest (3D) to the contour's last node among those inside the contour (ray along +x) or
// on it, taken at the contour's height; a distance below 1e-6 ends the search. The kind of the
// point found; none when there is none.
drill_kind find_entry_drill_point(kez_profile* contour, MCX_Lin_List* drill_points, fm_position& drill);

// After the approach above a drill point: nothing when it has the contour's first x and y. Inside
// the contour: the plunge at the drill point (class 0); when the way to the first node is long
// (beyond the cutter radius and the step over) and the corridor to it is crossed, the cutter goes
// to the contour's point nearest to the drill point (inserted as a vertex) and follows the
// contour from there to its end (class 0). On the contour: the drill point becomes a vertex and
// the contour's nodes from it to the end follow (class 0). The contour keeps its start.
void link_to_next_profile(const fm_position& drill, drill_kind kind, kez_profile* contour,
                          const kez_rough_mthd_var* rough, tool* cutter, MCX_Lin_List* level_profiles,
                          toolpath_seg* segment);

// Whether the lift and approach into a region (not the first of its level, where *keep stays 1)
// stay: the corridor from the current point to the entry point (the drill point found, else the
// contour's first node; written to entry) is crossed by a level profile, or the contour is
// marked entered. With no level profiles *keep stays as it is (the caller presets 1).
void region_link_needed(int first, const fm_position& current, MCX_Lin_List* level_profiles, kez_profile* contour,
                        int found, const fm_position& drill, const kez_rough_mthd_var* rough, tool* cutter,
                        fm_position& entry, int* keep);
