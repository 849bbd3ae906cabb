#pragma once
// The location output the flat, bull-nose and taper cutters share.
#include "engine/finish/tool.hpp"

// Class of a regular location by its type: 4 a gap, 1 a cut, any other clearance.
int location_class_of_type(int type);

// Appends a cutter location at the base point with the contact point as second point and, when
// with_face is set and the facet is known, the facet's face number. With attach set, the listed
// push contacts within 0.0001 of the best depth (and 1e-8 or more from the contact point) are
// attached as further positions (bit 0 of the flags), and the contact-point list is emptied.
// Counts the point for the debug draw.
void emit_cutter_location(tool& cutter, toolpath_seg* segment, const fm_position& base,
                          const fm_position& contact, const PFACET* facet, int point_class,
                          bool with_face, int attach);
