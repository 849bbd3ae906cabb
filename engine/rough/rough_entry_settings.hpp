#pragma once
// The engine switches that choose how roughing enters its pockets: ramp entry (rough_entry_type
// 1 with a ramp_angle above 0, in degrees) instead of plunges at drill points, and the entry from
// outside the stock (MCXEntryFromOutside) for contours that touch the stock contour.
bool ramp_entry_on();
double ramp_entry_angle();
bool entry_from_outside_on();
