#pragma once
// The drop benchmarks' model and loop: a synthetic height field of about 180 000 facets and a
// grid of drops over it, reporting drops per second and facets tested per drop (the facets a drop
// handed to its contact passes).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/model_building.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/finish/tool.hpp"

namespace drop_bench {

constexpr int quads = 300;  // per side: 2 x 300 x 300 = 180 000 facets
constexpr double quad_size = 0.5;

inline double height(int i, int j) {
  return 6.0 * std::sin(i * 0.041) * std::cos(j * 0.053) + 0.15 * ((i * 31 + j * 17) % 7);
}

// The model is built once and kept for every run.
inline fm_grid* synthetic_model() {
  static fm_grid* grid = nullptr;
  if (grid != nullptr) return grid;
  const double size = quads * quad_size;
  kez_grid_init(kez_box(fm_position(size, size, 10), fm_position(0, 0, -10)), 2.0, &grid);
  kez_model_begin(0, 0);
  kez_model_add_face(0, grid);
  for (int i = 0; i < quads; ++i) {
    for (int j = 0; j < quads; ++j) {
      auto p = [&](int a, int b) { return fm_position(a * quad_size, b * quad_size, height(a, b)); };
      fm_position a = p(i, j), b = p(i + 1, j), c = p(i + 1, j + 1), d = p(i, j + 1);
      fm_position a2 = a, c2 = c;
      kez_model_add_triangle(grid, 0, &a, &b, &c, nullptr, 1.0);
      kez_model_add_triangle(grid, 0, &a2, &c2, &d, nullptr, 1.0);
    }
  }
  kez_model_end(grid);
  return grid;
}

inline void run_drops(benchmark::State& state, tool* cutter) {
  fm_grid* grid = synthetic_model();
  cutter->grid_origin_x = grid->origin.x;
  cutter->grid_origin_y = grid->origin.y;
  cutter->cell_size = grid->cell_size;
  const int n = 100;  // positions per side of the grid of drops
  const double size = quads * quad_size;
  long drops = 0, facets = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        cutter->x = size * (i + 0.5) / n;
        cutter->y = size * (j + 0.5) / n;
        cutter->reset_contact();
        cutter->cell_range();
        cutter->drop_on_cells(grid);
        facets += cutter->touched.count;
        cutter->clear_candidates();
        benchmark::DoNotOptimize(cutter->contact_height);
        ++drops;
      }
    }
  }
  state.counters["drops_per_second"] = benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kIsRate);
  state.counters["facets_per_drop"] = static_cast<double>(facets) / static_cast<double>(drops);
  state.counters["model_facets"] = 2.0 * quads * quads;
}

}  // namespace drop_bench
