#pragma once
// One chain offset in progress: the offset elements laid down corner by corner, and the
// crossing search that trims them.  Shared by the chain offset's files only.
#include <utility>
#include <vector>

#include "pocket/chain_box_tree.hpp"
#include "pocket/pkt_chain.hpp"

// Deletes an offset element and clears its input element's link when it points there.
void drop_offset(PktSegment* s);
// Removes an item that sits near the end of the list, searching from there.
void remove_near_end(MFR_Lin_List& list, const void* item);
// Part of a line or arc between two points (arcs keep centre and direction).
PktCurve* sub_curve(const PktCurve& c, const mw_vector& from, const mw_vector& to);

// A corner arc shorter than this is laid as bridge lines instead.
constexpr double shortest_corner_arc = 0.1;

struct offset_run {
  PktChain& chain;
  double d;
  int side;
  PktSegment* F = nullptr;   // input element whose offset opens the list
  PktSegment* A = nullptr;   // current input element
  PktSegment* Ap = nullptr;  // its offset element (A')
  int b_index = 0;           // index of the input element being laid
  PktSegment* B = nullptr;   // that element

  // While the corners are joined the offset list only grows and shrinks at its end; these
  // mirror it: the elements, the input element index each was laid for, their boxes, and
  // the positions of the unmarked arcs (where the crossing search stops).
  std::vector<PktSegment*> laid;
  std::vector<int> laid_for;
  // The input elements an element keeps its distance from by construction: its own, or for a
  // corner piece the two meeting at its vertex.
  std::vector<std::pair<const PktSegment*, const PktSegment*>> laid_owners;
  chain_box_tree boxes;
  std::vector<int> unmarked_arcs;
  // Input length before each input element, for the reach of the crossing search.
  std::vector<double> reach;
  std::vector<PktSegment*> inputs;
  chain_box_tree input_boxes;
  // Input elements that lately showed an offset to lie too close.
  std::vector<int> recent_covers;

  offset_run(PktChain& c, double distance, int offset_side);

  void append(PktSegment* s);
  // Takes laid[n..] out of the offset list (without deleting them).
  void take_back_to(int n);
  // Appends a corner piece unless it would join equal points.
  void append_corner(PktSegment* piece);

  // The crossing search at an overlapping corner.  Returns true when it trimmed; *Bp is then
  // the replacement of B' (possibly null).
  bool trim(PktSegment* B, PktSegment** Bp);
  // Whether the offsets a trim back to laid[j] would drop lie within the distance of other
  // input elements, m the crossing of laid[j] with N (whose part before m goes too; owners
  // are the input elements N keeps its distance from).
  bool may_drop_back_to(int j, PktSegment* N, const mw_vector& m,
                        std::pair<const PktSegment*, const PktSegment*> owners);
  // Whether the piece lies within the distance of input elements other than its owners.
  bool too_close(const PktCurve& piece, std::pair<const PktSegment*, const PktSegment*> owners);
  // How far beyond the distance two laid pieces put their crossing m, as far as lines that
  // stand in for short corner arcs can (0 for pieces at the distance).
  double crossing_slack(const mw_vector& m,
                        std::pair<const PktSegment*, const PktSegment*> x_owners,
                        std::pair<const PktSegment*, const PktSegment*> n_owners) const;
  // Whether laid[j] lies within the reach of the search from the element being laid.
  bool within_reach(int j) const;
  // Cuts the latest element back to where it crosses an earlier one, dropping what lies
  // between, as long as all of that lies within the distance of input elements.
  void settle();
  // The corner between A and the next input element B, whose offset is Bp.
  void join(PktSegment* B, PktSegment* Bp);
  // The corner between the last input element and F.
  void close();
  // Closing corner whose offsets cross: both are cut back to the crossing.
  void trim_closing(PktSegment* H, PktSegment* G);
  // Closing corner whose offsets overlap without crossing: a marked arc or connector.
  PktSegment* bridge_closing(PktSegment* H, PktSegment* G, const mw_vector& V);
  // The marked connector of an overlapping corner whose offsets do not cross: an arc about
  // the vertex when "insert_arc" is set, else a line.
  PktSegment* connector(const mw_vector& from, const mw_vector& to, const mw_vector& V) const;
  PktSegment* replacement(PktCurve* c, PktSegment* input);
  // Lays a trimmed part anew at the end of the list, linked to its input element, as laid for
  // that input index and keeping its distance from the given owners.
  PktSegment* relay(PktCurve* c, PktSegment* input, int laid_for_index,
                    std::pair<const PktSegment*, const PktSegment*> owners);
};
