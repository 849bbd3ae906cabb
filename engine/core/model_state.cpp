#include "engine/core/model_state.hpp"

fm_grid* kez_current_grid = nullptr;
MCX_Lin_List* model_vertex_list = nullptr;
