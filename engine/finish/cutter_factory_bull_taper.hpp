#pragma once
// The taper and bull-nose factories. Like the ball and flat factories (cutter_factory.hpp) each
// clears cusp_control, answers the new cutter with its type code set and publishes its tip
// offset in kez_tool_tip_offset, or answers null when a size is refused.
class tool;

// A taper of top diameter d, frustum length L and half-angle `angle` in degrees. Null when d, the
// shank length or L is below the minimum size, when the angle is not strictly between 0.1 and
// 0.9 pi radians, or when the cone reaches its point before L (d / (2 tan angle) < L). The tip
// radius is d / 2 - L tan angle; the stock allowance is not used.
tool* make_taper_tool(double diameter, double shank_length, double frustum_length, double angle,
                      double clearance_height, double feed_distance, double stock, double scale);

// A bull-nose of diameter d and corner radius rc, the allowance added to both. Null when d, the
// shank length or rc is below the minimum size, or when no flat part is left (d / 2 - rc <=
// 1e-6). A negative allowance that would consume the corner is dropped.
tool* make_bull_tool(double diameter, double shank_length, double corner_radius,
                     double clearance_height, double feed_distance, double stock, double scale);
