/*
 * Collects the edges where a face meets another face or nothing, and turns each face's set into a
 * face_boundary held in one process-wide list. Building takes two passes, so that finish_sides
 * runs only once every face has its entry. All access goes through model_boundary_list, which
 * pairs the record with the pool generation it was made in.
 */
#include "engine/rough/model_boundary_info.hpp"

#include <cstdint>
#include <unordered_set>

#include "engine/core/faceted_model.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/rough/face_boundary.hpp"

// The record that holds the list, from a pool of its own.
struct model_boundary_info {
  MCX_Lin_List faces;
  KEZ_POOLED(model_boundary_info)
};

namespace {

model_boundary_info* boundaries = nullptr;
std::uint32_t made_in_generation = 0;

bool on_face_boundary(const PEDGE* e) {
  // The null tests must come first: the two faces are compared only when both sides exist.
  return e->side_a == nullptr || e->side_b == nullptr || e->side_a->face != e->side_b->face;
}

// The boundary edges of face `face`, each once, in the order its facets list them.
MCX_Lin_List* boundary_edges(fm_grid* grid, int face) {
  auto* edges = new MCX_Lin_List();
  const FM_FACE* f = grid->face_at(face);
  std::unordered_set<const PEDGE*> listed;
  for (int i = 0; f != nullptr && i < f->facet_count(); ++i) {
    const PFACET* facet = f->facet_at(i);
    for (PEDGE* e : facet->edge)
      if (e != nullptr && on_face_boundary(e) && listed.insert(e).second) lin_append(edges, e);
  }
  return edges;
}

}  // namespace

MCX_Lin_List* model_boundary_list() {
  // After a generation change the pointer is dropped without a delete, since its memory went with
  // the pools.
  if (boundaries != nullptr && made_in_generation != kez_pool_generation()) boundaries = nullptr;
  if (boundaries == nullptr) {
    boundaries = new model_boundary_info();
    made_in_generation = kez_pool_generation();
  }
  return &boundaries->faces;
}

face_boundary* model_face_boundary(int face) {
  return static_cast<face_boundary*>(lin_item_at(model_boundary_list(), face));
}

int build_model_boundary_info(fm_grid* grid) {
  if (grid == nullptr) return 0;
  MCX_Lin_List* list = model_boundary_list();
  if (list->count > 0) return 1;
  const int faces = grid->face_count();
  if (faces < 2) return 0;
  for (int i = 0; i < faces; ++i) {
    MCX_Lin_List* edges = boundary_edges(grid, i);
    // The list starts empty and gains one entry per turn, even for a face without edges, which
    // keeps index and face number equal.
    if (list->count < i + 1) {
      auto* boundary = new face_boundary();
      boundary->build(edges);
      lin_append(list, boundary);
    }
    lin_destroy(edges);
  }
  for (int i = 0; i < faces; ++i) model_face_boundary(i)->finish_sides(i);
  return 1;
}

void clear_model_boundary_info() {
  MCX_Lin_List* list = model_boundary_list();
  while (list->count > 0) delete static_cast<face_boundary*>(lin_pop(list));
}
