#pragma once
// The plain entry points of the offset and pocketing library, over process-wide state.
//
// Calling order: pkt_new_chain_list; per contour pkt_begin_chain, pkt_add_line...,
// pkt_end_chain; then pkt_offset_chains or pkt_zigzag_pocket; the caller reads the records
// (pkt_chain_list, pkt_toolpath()) and finally calls pkt_free_all.  Not re-entrant.
#include "pocket/chain_list.hpp"
#include "pocket/region.hpp"
#include "pocket/toolpath.hpp"

// With reset 1 and a current chain list, frees everything first; then a new empty chain
// list becomes current.
void pkt_new_chain_list(int reset);
// Opens a chain (kind 0 boundary, 1 island) in the current chain list; ignored without one.
void pkt_begin_chain(int id, int kind, double z);
// A line from (x1, y1) to (x2, y2) at the end of the open chain; ignored without one.
void pkt_add_line(double x1, double y1, double x2, double y2);
void pkt_end_chain();
// What the offset and pocket entries answer: every offset outline closed (or there was
// nothing to do), or some could not be closed into a loop.  The pieces are there to read
// either way; the caller shows pkt_open_outline_text when an outline stayed open, since the
// offset it reads back then lacks part of the outline.
inline constexpr int pkt_outlines_closed = 1;
inline constexpr int pkt_outline_open = 0;
inline constexpr const char* pkt_open_outline_text = "Offset outline does not close";

// Offsets every chain of every chain list by boundary_offset (islands by island_allowance +
// island_extra) on side 1 (right of travel) or 2 (left), stage by stage.  Nothing happens
// for |boundary_offset| < 1e-6.
int pkt_offset_chains(double ignored, double island_allowance, double island_extra, int side,
                      double boundary_offset);
// Offsets and assembles the chains (islands by island_allowance, everything by offset +
// island_allowance), then fills each stage with zig-zag passes at the angle (radians) from
// the start corner (1..4); mode 2 links one-way passes, 3 alternating ones, any other leaves
// them unlinked.
int pkt_zigzag_pocket(double ignored, double island_allowance, double offset, int side,
                      double step, double angle, int corner, int mode);
// Releases every scan segment, hit and map record of the zig-zag module.
void pkt_free_zigzag_lists();
// Frees everything the library holds for the current pocket; free_pieces says whether the
// chains still own their split pieces.
void pkt_free_all(short free_pieces);

// Steps of an offset call.
int pkt_offset_step(double a, double b, int side, double d);
void pkt_reset_step();
void pkt_start_zigzag(double angle, double step, int corner, int mode);
