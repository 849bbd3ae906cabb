#pragma once
// The roughing cutter grown sideways: its radius larger by a growth, its tip where it was, its
// shape otherwise the same (a ball a ball of the larger radius, a bull-nose the same corner
// radius, a taper the same angle and length). Roughing leaves the allowance on the model's sides,
// so the cutter-centre contours that a cutter other than the flat one finds by driving along the
// model come from the cutter grown by the allowance.
class tool;

// A new cutter (the caller's) of the cutter's kind and scale, its diameter larger by twice the
// growth, or null for a flat cutter or when the factory refuses the sizes. The process-wide tip
// offset and cusp_control switch that the cutter factories set are left as they were.
tool* grown_roughing_cutter(const tool& cutter, double growth);
