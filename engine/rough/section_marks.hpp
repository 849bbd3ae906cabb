#pragma once
// The marks by which one slice traces every facet and cuts every edge at most once: the facet seen
// mark (flag bit 1) and the edge cut mark (the edge's flag byte). They are set and tested bit by
// bit, so that the facet's other bits (the made bit, the cutters' class bits 4-7) survive, and
// facet_clear_marks takes them off again.
#include <cstdint>

#include "engine/core/faceted_model.hpp"

inline constexpr std::uint8_t section_edge_cut_mark = 1u;

inline bool facet_seen(const PFACET* facet) { return (facet->flags & kez_facet_done_mark) != 0; }
inline void mark_facet_seen(PFACET* facet) { facet->flags |= kez_facet_done_mark; }

inline bool edge_cut(const PEDGE* edge) { return (edge->flags & section_edge_cut_mark) != 0; }
inline void mark_edge_cut(PEDGE* edge) { edge->flags |= section_edge_cut_mark; }
