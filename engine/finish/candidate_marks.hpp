#pragma once
// The marks a cutter sets on the model while it drops at one position: each facet's class (in
// list A, in list B, out of the push band), each vertex and each edge tested. They are the
// cutter's own, one byte a record indexed by the record's pool slot, so that cutters on several
// threads drop on one model at once; the model's records are only read.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/faceted_model.hpp"

class candidate_marks {
 public:
  std::uint8_t facet(const PFACET* f) const { return read(facets_, kez_pool_slot(f)); }
  void set_facet(const PFACET* f, std::uint8_t mark) { write(facets_, kez_pool_slot(f), mark); }
  bool vertex(const PVERTEX* v) const { return read(vertices_, kez_pool_slot(v)) != 0; }
  void set_vertex(const PVERTEX* v, bool marked) { write(vertices_, kez_pool_slot(v), marked ? 1 : 0); }
  bool edge(const PEDGE* e) const { return read(edges_, kez_pool_slot(e)) != 0; }
  void set_edge(const PEDGE* e, bool marked) { write(edges_, kez_pool_slot(e), marked ? 1 : 0); }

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
