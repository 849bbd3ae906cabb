#pragma once
// The record that holds one pocket's chains through offsetting and loop assembly, and the
// library's process-wide state around it.
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pocket/crossing_index.hpp"
#include "pocket/intersection_point.hpp"
#include "pocket/mfr_lin_list.hpp"
#include "pocket/pkt_chain.hpp"

struct Region;

// The offset elements before and after each one in its chain (cyclic); an element of no
// chain is its own neighbour.
class offset_neighbours {
 public:
  void clear();
  void add_chain(MFR_Lin_List& offsets);
  PktSegment* next(PktSegment* s) const;
  PktSegment* previous(PktSegment* s) const;

 private:
  std::unordered_map<PktSegment*, PktSegment*> next_, previous_;
};

struct ChainList {
  MFR_Lin_List working;      // PktChain*: processed by the next offset step
  MFR_Lin_List inputs;       // PktChain*: every chain begun through the front end
  MFR_Lin_List crossings;    // IntersectionPoint*: of the current step
  MFR_Lin_List results;      // PktSegment*: loop pieces, ring links, passes, in cutting order
  MFR_Lin_List kept;         // PktSegment*: pieces selected for loop assembly
  MFR_Lin_List loops;        // PktChain*: loops closed by the last assembly
  MFR_Lin_List to_drop;      // PktChain*: islands a loop absorbed, each once
  MFR_Lin_List discarded;    // PktSegment*: pieces no loop uses, each once
  MFR_Lin_List stages;       // ToolpathStage*
  MFR_Lin_List all_loops;    // PktChain*: every loop an offset step adopted, each once
  MFR_Lin_List link_points;  // mw_position*: ends of ring links that cross an island
  // Assembly method of the last offset or pocket call on this list (-1 before any), so that
  // freeing knows who owns the split pieces.
  int assembly_method_used = -1;
  // Grid over the crossings list while it grows during one step.
  crossing_index crossing_grid;
  // Every (segment, crossing) link made in this step.
  struct link_hash {
    std::size_t operator()(const std::pair<PktSegment*, IntersectionPoint*>& l) const {
      return std::hash<const void*>()(l.first) * 31 + std::hash<const void*>()(l.second);
    }
  };
  std::unordered_set<std::pair<PktSegment*, IntersectionPoint*>, link_hash> linked;
  // Neighbours of the working chains' offset elements while the crossings are counted.
  offset_neighbours around;
  // Pieces of the offset of the last step that close no loop: left over by the loop walk
  // (old assembly method), or with an end that no other piece starts from (new method).
  int open_pieces = 0;

  void intersect_chains();
  void find_box_overlaps(MFR_Lin_List& segments);
  void classify_crossings(MFR_Lin_List& segments);
  void record_crossing(PktSegment* s);
  // Records the points in the intersection buffer on both segments and as their meeting.
  void record_pair(PktSegment* a, PktSegment* b);
  // Lists the crossing on the segment and the segment at the crossing, once.
  void link_crossing(PktSegment* s, IntersectionPoint* c);
  int find_crossing(double x, double y, double z, IntersectionPoint** out);
  void split_all_chains();
  int count_crossings();
  void count_at_simple_node(PktSegment* p, PktSegment* other, IntersectionPoint* x, int* v);
  // The change of the running count where piece p follows piece previous at node x.
  void count_at_node(PktSegment* p, PktSegment* previous, IntersectionPoint* x, int* v);
  int select_kept_segments();
  // Counts the pieces of the offset (counter and mark 0) that no loop can close: an end
  // that no such piece starts at, or a start that none ends at.
  int count_open_pieces();
  void assemble_loops();
  void close_loops();
  // The walk of close_loops over the kept pieces (old assembly method).
  void walk_loops();
  void accept_or_reject(const std::vector<PktSegment*>& candidate, bool* first_accepted,
                        PktChain** last_source, Region** region_parent, int* loop_number,
                        std::unordered_set<PktSegment*>& consumed,
                        std::unordered_set<PktSegment*>& in_loop);
  void make_loop_chain(MFR_Lin_List& loop_pieces, MFR_Lin_List& loops_list, int loop_number);
  void place_loop_in_region(MFR_Lin_List& loops_list, int loop_number, PktChain* last_source,
                            bool new_region);

  PKT_POOLED(ChainList)
};

// Process-wide state of the library (one pocket at a time).
extern ChainList* pkt_chain_list;
extern PktChain* pkt_chain;
extern Region* pkt_region;
extern double pkt_island_allowance;
MFR_Lin_List& pkt_chain_lists();  // every chain list since the last free, in creation order
