// Pushes the bull-nose and taper cutters sideways over the synthetic height field of the drop
// benchmarks (about 180 000 facets), from a grid of positions at mid height in eight directions,
// and reports pushes per second and the share of pushes that met the model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/finish/bench/drop_bench_model.hpp"
#include "engine/finish/cutter_factory_bull_taper.hpp"
#include "engine/finish/tool.hpp"

namespace {

void run_pushes(benchmark::State& state, tool* cutter) {
  fm_grid* grid = drop_bench::synthetic_model();
  cutter->grid_origin_x = grid->origin.x;
  cutter->grid_origin_y = grid->origin.y;
  cutter->cell_size = grid->cell_size;
  const int n = 40;  // positions per side
  const double size = drop_bench::quads * drop_bench::quad_size;
  long pushes = 0, met = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        for (int k = 0; k < 8; ++k) {
          const double angle = k * 0.785398163397 + 0.1;
          cutter->x = size * (i + 0.5) / n;
          cutter->y = size * (j + 0.5) / n;
          cutter->z = 4.0;  // the field spans about -6 to 7
          cutter->contact_height = cutter->z;
          cutter->push.set(std::cos(angle), std::sin(angle), 0);
          cutter->best_depth = cutter->candidate_depth = 99999.0;
          cutter->cell_range_pushed();
          if (cutter->drop_edges_on_cells(grid) != 0) ++met;
          cutter->clear_candidates();
          for (int c = 0; c < cutter->contact_points.count; ++c)
            delete cutter->contact_points.items[c];
          cutter->contact_points.count = 0;
          benchmark::DoNotOptimize(cutter->best_depth);
          ++pushes;
        }
      }
    }
  }
  state.counters["pushes_per_second"] =
      benchmark::Counter(static_cast<double>(pushes), benchmark::Counter::kIsRate);
  state.counters["met_share"] = static_cast<double>(met) / static_cast<double>(pushes);
}

// Corner radius a fifth of the diameter.
void BM_BullPush(benchmark::State& state) {
  const double diameter = static_cast<double>(state.range(0));
  std::unique_ptr<tool> cutter(make_bull_tool(diameter, 50, diameter / 5.0, 30, 2, 0, 1));
  run_pushes(state, cutter.get());
}

// A 10 degree taper with a frustum of the diameter.
void BM_TaperPush(benchmark::State& state) {
  const double diameter = static_cast<double>(state.range(0));
  std::unique_ptr<tool> cutter(make_taper_tool(diameter, 50, diameter, 10, 30, 2, 0, 1));
  run_pushes(state, cutter.get());
}

}  // namespace

BENCHMARK(BM_BullPush)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaperPush)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
