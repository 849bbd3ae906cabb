#pragma once
// The engine's fixed tolerances, one for each kind of comparison, so that a test says which
// question it settles and changing one kind never moves another. Lengths are engine units
// (millimetres); all are 1e-6.

// Two coordinates (of points, box corners, heights) or two radii closer than this are the same.
inline constexpr double kez_coordinate_tolerance = 1e-6;
// A vector, segment, arc, step or scallop no longer than this has no length (and no direction).
inline constexpr double kez_zero_length = 1e-6;
// Two squared lengths (square millimetres) closer than this are the same.
inline constexpr double kez_squared_length_tolerance = 1e-6;
// A dot or cross product or a determinant this close to 0 is 0: the directions are parallel or
// square to each other, or a point lies on an edge's line. A unit vector whose component is this
// close to 0 (or to 1 in size) is square (or parallel) to that axis.
inline constexpr double kez_zero_product = 1e-6;
// A quadratic whose discriminant is this close to 0 has one double root: the contact is a touch.
inline constexpr double kez_zero_discriminant = 1e-6;
// Two angles (radians) closer than this are the same.
inline constexpr double kez_angle_tolerance = 1e-6;
// Two angles in degrees (the pattern's sweep and step angles) closer than this are the same.
inline constexpr double kez_degree_tolerance = 1e-6;
// Two positions along one line or ray, as parameters, closer than this are one.
inline constexpr double kez_parameter_tolerance = 1e-6;
// A Newton iteration whose steps in every unknown are smaller than this has settled.
inline constexpr double kez_newton_step_tolerance = 1e-6;
// A point this close to a cell's lower border (in cell widths) lies in the cell below.
inline constexpr double kez_cell_border_tolerance = 1e-6;
// Two areas (square millimetres) closer than this are the same.
inline constexpr double kez_area_tolerance = 1e-6;
// A scale factor below this scales nothing: dividing by it is refused.
inline constexpr double kez_zero_scale = 1e-6;
// A scale factor this close to 1 leaves every length as it is: nothing is scaled back.
inline constexpr double kez_unit_scale_tolerance = 1e-6;
