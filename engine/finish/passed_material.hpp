#pragma once
// Material a cutter's push passes by. A waterline level drives each contour's pass on its own,
// and the passes of neighbouring contours are united or clipped afterwards; a pass must
// therefore touch only the material it goes round. Where another contour's material lies within
// the cutter's reach of the wire, a push that saw it would start inside it and pass through.
struct PFACET;

class passed_material {
 public:
  virtual ~passed_material() = default;
  // True when the push is to pass the facet by.
  virtual bool passes_by(const PFACET* facet) = 0;
};
