#pragma once
// One closed contour of a pocket (boundary kind 0 or island kind 1) and its offsetting.
//
// The three lists hold borrowed segments: the input elements (made by the front end, or a
// loop's pieces), the offset elements of the last offset, and the pieces cut from those.
#include "pocket/mfr_lin_list.hpp"
#include "pocket/pkt_segment.hpp"

struct Region;

struct PktChain {
  MFR_Lin_List input;    // PktSegment*, in travel order
  MFR_Lin_List offsets;  // PktSegment*, result of the last offset
  MFR_Lin_List pieces;   // PktSegment*, offsets cut at their crossings
  int kind;
  double offset_distance = 0.0;
  double z;
  int id;
  Region* region = nullptr;

  PktChain(int kind_, int id_, double z_) : kind(kind_), z(z_), id(id_) {}

  // Reverses every input curve and the order of the input list.
  void reverse();
  // Builds the offset elements at distance d on side 1 or 2.  Returns 1 when they were built,
  // 0 when nothing could be offset (a single line, no offsettable element, no element).
  int offset(double d, int side);
  // Deletes the offset elements, clearing the input elements' links to them.
  void free_offsets();
  // Empties the piece list (without deleting) and cuts every offset element into it.
  void split_all();
  // Drops marked arcs with what they hem in and bridges the gaps with marked lines.
  void remove_reversed_arcs();
  // 1 with 1 clockwise / 2 counter-clockwise in *out; 0 for a lone non-circle element or an
  // empty chain (*out unchanged).
  int orientation(int* out);
  // Elements with arcs replaced by chords; the new chords also go to chords (caller frees).
  void chord_copy(MFR_Lin_List& elements, MFR_Lin_List& chords);
  // Shifts the crossing counters of the pieces so that they count closeness to input
  // elements; reads the working chains of the current chain list.
  void calibrate_counters();

  PKT_POOLED(PktChain)
};

// Joins A'.end to B'.start with straight lines appended to list.
void bridge_small_gap(PktSegment* a, PktSegment* b, double d, int side, MFR_Lin_List& list);

// 0 when n < 2; else 1 and a new[] array of the n - 1 points dividing the arc's sweep into n
// equal parts, from the start towards the end (caller delete[]s it).
int arc_interior_points(const PktArc& arc, int n, mw_vector** out);
