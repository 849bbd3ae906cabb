#pragma once
// The cutter factories: they check the tool sizes of a machining operation, choose the cutter
// class, and publish the new cutter's tip offset in kez_tool_tip_offset. Each answers the new
// cutter (its type code set), or null when a size is refused; nothing else changes on a refusal
// except the cusp_control switch, which the flat factory clears first.
//
// Sizes are in millimetres; the cutter multiplies them by the scale. The stock allowance may be
// negative (a cutter smaller than the tool).
class tool;

// The tip offset of the cutter made last on this thread; the z-level code reads it.
inline thread_local double kez_tool_tip_offset = 0.0;

// The smallest diameter and shank length a factory accepts (0.001 itself is accepted).
inline constexpr double kez_min_tool_size = 0.001;

// A ball of radius (d / 2 + stock) x scale. Null when d or the shank length is below the
// minimum size, or when a negative allowance leaves no ball (d / 2 - |stock| < 1e-6).
tool* make_ball_tool(double diameter, double shank_length, double clearance_height,
                     double feed_distance, double stock, double scallop, double scale);

// Clears cusp_control. Null when d or the shank length is below the minimum size. An allowance
// above 0.001 grows the flat tool on all sides into a bull-nose shape: diameter d + 2a, corner
// radius a, flat radius d / 2, a as its stock thickness. A smaller allowance makes a flat cutter:
// it goes on the diameter as o = stock x 0.7071067811865 on each side, o is the cutter's stock
// thickness, and d + 2 stock < 1e-6 is refused. Both answer type code 1.
tool* make_flat_tool(double diameter, double shank_length, double clearance_height,
                     double feed_distance, double stock, double scallop, double scale);
