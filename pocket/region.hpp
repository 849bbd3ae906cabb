#pragma once
// Regions (a tree of closed loops) and toolpath stages (depth bands), and turning a Region
// tree into one cutting sequence of rings and links.
#include "pocket/mfr_lin_list.hpp"
#include "pocket/pkt_chain.hpp"

struct Region {
  MFR_Lin_List children;  // Region*
  MFR_Lin_List loops;     // PktChain*: their input lists hold the loop's pieces

  PKT_POOLED(Region)
};

struct ToolpathStage {
  double z;                    // level of the band
  double lower_z;              // level of the next stage; the boundary's for the last
  MFR_Lin_List chains;         // PktChain*: offset at this depth, with those of stages above
  MFR_Lin_List result_pieces;  // PktSegment*: results in cutting order

  ToolpathStage(double z_, double lower) : z(z_), lower_z(lower) {}
  PKT_POOLED(ToolpathStage)
};

// Sorts and shortens chains (a working copy) and fills stages; 1 (no stage without a
// boundary chain).
int group_chains_into_stages(MFR_Lin_List& chains, MFR_Lin_List& stages);
int compare_chain_levels(const void* a, const void* b);  // highest z first
// Items s .. end, then 0 .. s - 1.
void rotate_lin_list(MFR_Lin_List& list, int s);

// Links the rings of the Regions of result list i of the toolpath into the current chain
// list's results.
void link_stage_rings(int i);
// Returns the Region's loop count; 0 stops the caller.
int link_region_rings(Region* r, PktSegment** last_placed);
void order_rings(MFR_Lin_List& rings);
// 1 when the link properly crosses an input chain's (zero-distance) offset; the link's end
// point then goes to the chain list's link points.
int link_crosses_island(PktSegment* link);
// 0 when j is out of range; else 1, with the Regions of result list j appended to out.
int collect_regions(int j, MFR_Lin_List& out);
int collect_child_regions(Region* r, MFR_Lin_List& out);
