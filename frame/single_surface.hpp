#pragma once
// The single-surface computation (menu command 9): the drive-path generation runs once per iso
// curve of the picked face and the passes are stitched into one host toolpath with link moves
// between them; zig-zag with straight links joins every curve into one drive polyline instead
// and runs the engine once.
#include <cstdint>

#include "frame/single_surface_op.hpp"

struct ToolOutline;
struct fm_toolpath;

// Where a pass stands in the path: the first (also the only one), a middle one or the last.
inline constexpr int16_t first_pass = 0, middle_pass = 1, last_pass = 2;

// Computes and stores the operation's machining. 1 when the host machining was created; 0 after
// message 46, 47, 49 or 50 (title 24), or when the curves or a pass cannot be had.
int16_t compute_single_surface(const ToolShape* shape, SingleSurfaceMethod& op, const ToolOutline* outline);

// Appends one engine result to `path` as the pass at `position`: the approach of the engine's
// path is kept only in the first pass, its lift and retract only in the last; middle and last
// passes are joined to the path by link moves. 0 for no result, an empty first segment, a point
// class above 9 or a failed link or append.
int16_t convert_surface_pass(K_TOOLPATH& path, const fm_toolpath* result, int16_t position,
                             const SingleSurfaceMethod& op, const ToolShape* shape);

// Appends to `path` the moves from its last point to the first point of `pass`: over the
// clearance plane (one way, or links 0), at the higher of the two heights (zig-zag, links 2) or
// none (zig-zag, other links). 0 when either point is missing or an append fails.
int16_t link_surface_passes(K_TOOLPATH& path, const List<K_GOTO>& pass, const SingleSurfaceMethod& op);

// Move type and feed of `g` from a point class (the conversion's table); 0 for a class above 9,
// `g` unchanged.
int16_t set_surface_goto_type(int point_class, K_GOTO& g, const ToolShape* shape);

// The zig-zag, straight-link computation: every curve (every second one reversed) into one drive
// polyline, one engine run, the conversion without a final retract. The pattern generator goes
// to `generator` (the caller's). 0 after message 49 or 50, or when no curve or no conversion
// could be had.
int16_t compute_surface_in_one(int32_t count, SingleSurfaceMethod& op, method_var* record, ::tool* cutter,
                               driver** generator, K_TOOLPATH& path, const ToolShape* shape);
