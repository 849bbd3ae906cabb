#pragma once
// An element of a chain, an offset element or a piece cut from one, with the bookkeeping that
// offsetting and loop assembly need.  A segment owns its curve; its lists hold borrowed
// pointers.
#include <cstdint>
#include <vector>

#include "pocket/mfr_lin_list.hpp"
#include "pocket/pkt_curve.hpp"

struct PktChain;
struct IntersectionPoint;

struct PktSegment {
  mw_box box;                            // the curve's box, taken at construction
  PktCurve* curve;                       // owned; may be null for a collapsed offset
  PktSegment* offset_segment = nullptr;  // input element: its offset
  PktSegment* input_segment = nullptr;   // offset element and piece: the input element
  MFR_Lin_List candidates;               // segments whose boxes overlap this one
  MFR_Lin_List crossings;                // IntersectionPoints lying on this element
  PktSegment* source_segment = nullptr;  // piece: the offset element it was cut from
  PktChain* chain = nullptr;             // chain whose offset this element belongs to
  int link_kind;
  std::uint8_t counter_set = 0;
  std::uint8_t flagged = 0;
  std::int8_t counter = 0;
  std::uint8_t mark;
  std::uint8_t side = 0;
  // Piece: the crossings its element was cut at where it starts, and those found within the
  // tolerance of its element's start or end that cut nothing (they lie at the joint with the
  // neighbouring element).  The crossing count along a chain changes at exactly these.
  std::vector<IntersectionPoint*> nodes_at_start;
  std::vector<IntersectionPoint*> nodes_at_end;

  PktSegment(PktCurve* c, int mark_, int link_kind_);
  ~PktSegment();
  PktSegment(const PktSegment&) = delete;
  PktSegment& operator=(const PktSegment&) = delete;

  void refresh_box() { box = curve ? curve->box() : mw_box(); }

  // The offset of this input element (its curve may be null); links both ways.
  PktSegment* offset(double d, int side_) ;
  // Side byte: the opposite of the offset side for an unmarked segment, the side itself for
  // a marked one.
  void set_side(int offset_side);
  static void inherit_links(PktSegment* piece, const PktSegment* offset_element);
  // 0 the offsets separate, 1 they overlap, 2 tangent continuation, 3 undecided.
  int corner_type(const PktSegment& next, int side_, const PktChain& chain_) const;
  // Appends the pieces of this element, cut at its crossing points, to out.
  void split_at_intersections(MFR_Lin_List& out);
  void split_none(MFR_Lin_List& out);
  void split_one(MFR_Lin_List& out);
  void split_many(MFR_Lin_List& out);

  mw_vector start() const;
  mw_vector end() const;

  PKT_POOLED(PktSegment)
};

// Stores an int counter saturated to the signed byte range.
std::int8_t pkt_saturate_counter(int value);

// Comparators of crossing points along a line, an arc and a circle (items are
// IntersectionPoint*); they read the context set by split_many.
int compare_on_line(const void* a, const void* b);
int compare_on_arc(const void* a, const void* b);
int compare_on_circle(const void* a, const void* b);
