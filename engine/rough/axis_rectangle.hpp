#pragma once
// The test that lets offset pocketing skip clipping a ring against its islands: a contour that is
// a rectangle with sides along the x and y axes holds every island whose box lies in its box.
class kez_wire;

// 1 when the contour has exactly five nodes (a closed four-sided loop), each pair of consecutive
// segments (the last and the first included) meets at a right angle (their XY angles differ by
// pi / 2 within 1e-9, or one lies below 1e-9 and the other within 1e-9 of 3 pi / 2), its first
// segment runs along an axis (its angle within 1e-9 of a multiple of pi / 2), and the edge test at
// the leftmost vertex passes: with d the difference to the next vertex, |d.y| within 1e-6 of 1
// needs |(d.x, d.z)| <= 1e-6, else |d.x| within 1e-6 of 1 needs |(d.y, d.z)| <= 1e-6. Else 0 (also
// for a null contour).
int is_axis_rectangle(const kez_wire* contour);
