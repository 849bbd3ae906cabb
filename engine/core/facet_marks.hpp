#pragma once
// The scratch marks of a facet that the cutters' undercut checks and disc passes walk: the done
// mark (flag bit 1) and the flag bytes of its three edges. Users clear what they set.
class PFACET;

// Clears bit 1 of the facet's flags and zeroes the flag byte of each of its edges.
void facet_clear_marks(PFACET* facet);
