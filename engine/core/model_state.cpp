/*
 * Holds two process-wide model pointers, null at start, and frees the vertex list.
 */
#include "engine/core/model_state.hpp"

fm_grid* kez_current_grid = nullptr;
kez_vertex_list* model_vertex_list = nullptr;

void drop_model_vertex_list() {
  if (model_vertex_list == nullptr) return;
  model_vertex_list->release();
  delete model_vertex_list;
  model_vertex_list = nullptr;
}
