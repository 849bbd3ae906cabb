#pragma once
// The marks a cutter sets on the model while it drops at one position: each facet's class (in
// list A, in list B, out of the push band), each vertex and each edge tested. They are the
// cutter's own, one byte a record, so that cutters on several threads drop on one model at once
// and the model's records are only read: a facet's by its pool slot, a vertex's and an edge's by
// its number in the model. A vertex or edge of no model (made on its own, by one caller) keeps
// its mark in its own flag byte.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/faceted_model.hpp"

class candidate_marks {
 public:
  // The marks are their cutter's: a copy starts with none, and assigning keeps one's own.
  candidate_marks() = default;
  candidate_marks(const candidate_marks&) {}
  candidate_marks& operator=(const candidate_marks&) { return *this; }
  std::uint8_t facet(const PFACET* f) const { return read(facets_, kez_pool_slot(f)); }
  std::uint8_t facet_at_slot(int slot) const { return read(facets_, slot); }
  void set_facet(const PFACET* f, std::uint8_t mark) { write(facets_, kez_pool_slot(f), mark); }
  bool vertex(const PVERTEX* v) const {
    return v->index >= 0 ? read(vertices_, v->index) != 0 : (v->flags & 1u) != 0;
  }
  void set_vertex(PVERTEX* v, bool marked) {
    if (v->index >= 0)
      write(vertices_, v->index, marked ? 1 : 0);
    else
      v->flags = static_cast<std::uint8_t>(marked ? (v->flags | 1u) : (v->flags & ~1u));
  }
  bool edge(const PEDGE* e) const { return e->index >= 0 ? read(edges_, e->index) != 0 : e->flags != 0; }
  void set_edge(PEDGE* e, bool marked) {
    if (e->index >= 0)
      write(edges_, e->index, marked ? 1 : 0);
    else
      e->flags = marked ? 1 : 0;
  }

 private:
  static std::uint8_t read(const std::vector<std::uint8_t>& marks, int slot) {
    return static_cast<std::size_t>(slot) < marks.size() ? marks[static_cast<std::size_t>(slot)] : 0;
  }
  // The arrays grow to the slots marked; a slot beyond them reads as unmarked.
  static void write(std::vector<std::uint8_t>& marks, int slot, std::uint8_t mark) {
    const auto at = static_cast<std::size_t>(slot);
    if (at >= marks.size()) {
      if (mark == 0) return;
      marks.resize(std::max(at + 1, 2 * marks.size()), 0);
    }
    marks[at] = mark;
  }

  std::vector<std::uint8_t> facets_, vertices_, edges_;
};
