#pragma once
// The roughing cutter grown sideways: its outline at every height a growth further out, its tip
// where it was (a ball becomes a bull-nose whose corner is the ball, a bull-nose keeps its corner
// radius, a taper its angle and length). Roughing leaves the allowance on the model's sides,
// so the cutter-centre contours that a cutter other than the flat one finds by driving along the
// model come from the cutter grown by the allowance.
class tool;

// A new cutter (the caller's) of the cutter's scale, its diameter larger by twice the growth, or
// null for a flat cutter or when the factory refuses the sizes. The process-wide tip
// offset and cusp_control switch that the cutter factories set are left as they were.
tool* grown_roughing_cutter(const tool& cutter, double growth);
