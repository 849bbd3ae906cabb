#pragma once
// Scan segments of zig-zag pocketing: the inside stretches of each scan line, linked to the
// segments of earlier lines that can be reached along the boundary, and the module's lists.
#include "pocket/mfr_lin_list.hpp"
#include "pocket/pkt_segment.hpp"
#include "pocket/zz_scan_line.hpp"

// A hit of a scan line with a boundary element.
struct zzIntrPoint {
  double px, py;
  double distance = 0.0;  // from the scan line's base point; the sign follows base.x - x
  int kind = 1;           // 2 entry, 1 exit, 3 contact
  PktSegment* element = nullptr;

  zzIntrPoint(double x_, double y_) : px(x_), py(y_) {}
  zzIntrPoint(double x_, double y_, const zzline& line, int kind_, PktSegment* element_);
  double x() const { return px; }
  double y() const { return py; }

  PKT_POOLED(zzIntrPoint)
};

// One inside stretch of one scan line, in scan direction.
struct zzSegment {
  zzIntrPoint* start;  // owned
  zzIntrPoint* end;    // owned
  PktSegment* start_element;
  PktSegment* end_element;
  zzSegment* next_in_row = nullptr;
  zzSegment* next_linked = nullptr;  // may be the segment itself
  int done = 0;

  zzSegment(zzIntrPoint* s, zzIntrPoint* e, PktSegment* se, PktSegment* ee)
      : start(s), end(e), start_element(se), end_element(ee) {}
  PKT_POOLED(zzSegment)
};

// Map record: a boundary element and the segment (or pass) last recorded on it.
struct zzSegToZZSeg {
  PktSegment* element;
  zzSegment* segment;

  zzSegToZZSeg(PktSegment* e, zzSegment* s) : element(e), segment(s) {}
  PKT_POOLED(zzSegToZZSeg)
};

// The module's lists, made on first use after the pools.
MFR_Lin_List& zz_all_segments();   // owns the segments
MFR_Lin_List& zz_row_segments();
MFR_Lin_List& zz_element_map();    // owns its records
MFR_Lin_List& zz_pass_end_map();   // owns its records

void zz_merge_hits(MFR_Lin_List& hits);
void zz_build_row_segments(MFR_Lin_List* hits, double scan_angle, int corner);
int zz_same_point(const zzIntrPoint* a, const zzIntrPoint* b);
int zz_compare_hits(const void* a, const void* b);
// The element's record, made (and kept) when there is none; null for a null element.
zzSegToZZSeg* zz_element_entry(PktSegment* element);
PktSegment* zz_find_linked_element(zzSegment* s, PktSegment* element, double scan_angle,
                                   int corner);
// Direction in which successive scan lines advance from the start corner, in [0, 2 pi).
double zz_advance_angle(double scan_angle, int corner);
// Direction of a boundary element at a hit, in [0, 2 pi).
double zz_boundary_tangent(const PktSegment& element, const zzIntrPoint& hit);
// 1 forward (to higher element indices), 2 backward.
int zz_walk_sense(const PktSegment& element, const zzIntrPoint& hit, double scan_angle,
                  int corner);
// Index of the first occurrence of the element in the working chains' input lists.
bool zz_locate_element(const PktSegment* element, int* chain, int* index);

void pkt_free_zigzag_lists();
