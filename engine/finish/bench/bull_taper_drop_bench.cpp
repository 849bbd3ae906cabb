// Drops the bull-nose and taper cutters on a grid of positions over the synthetic height field of
// the ball and flat drop benchmark (about 180 000 facets) and reports drops per second and facets
// tested per drop; the ball runs beside them for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/model_building.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/cutter_factory_bull_taper.hpp"
#include "engine/finish/tool.hpp"

namespace {

constexpr int quads = 300;  // per side: 2 x 300 x 300 = 180 000 facets
constexpr double quad_size = 0.5;

double height(int i, int j) {
  return 6.0 * std::sin(i * 0.041) * std::cos(j * 0.053) + 0.15 * ((i * 31 + j * 17) % 7);
}

// The model is built once and kept for every run.
fm_grid* synthetic_model() {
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

void run_drops(benchmark::State& state, tool* cutter) {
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

void BM_BallDropReference(benchmark::State& state) {
  const double diameter = static_cast<double>(state.range(0));
  std::unique_ptr<tool> cutter(make_ball_tool(diameter, 50, 30, 2, 0, 0.01, 1));
  run_drops(state, cutter.get());
}

// Corner radius a fifth of the diameter.
void BM_BullDrop(benchmark::State& state) {
  const double diameter = static_cast<double>(state.range(0));
  kez_clearance_z = 2.0 * diameter / 5.0 + 30;
  std::unique_ptr<tool> cutter(make_bull_tool(diameter, 50, diameter / 5.0, 30, 2, 0, 1));
  run_drops(state, cutter.get());
}

// A 10 degree taper with a frustum of the diameter.
void BM_TaperDrop(benchmark::State& state) {
  const double diameter = static_cast<double>(state.range(0));
  kez_clearance_z = 1.5 * diameter + 30;
  std::unique_ptr<tool> cutter(make_taper_tool(diameter, 50, diameter, 10, 30, 2, 0, 1));
  run_drops(state, cutter.get());
}

}  // namespace

BENCHMARK(BM_BallDropReference)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BullDrop)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaperDrop)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
