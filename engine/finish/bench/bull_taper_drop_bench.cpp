// Drops the bull-nose and taper cutters on a grid of positions over the synthetic height field of
// the ball and flat drop benchmark (about 180 000 facets) and reports drops per second and facets
// tested per drop; the ball runs beside them for comparison.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/finish/bench/drop_bench_model.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/cutter_factory_bull_taper.hpp"
#include "engine/finish/tool.hpp"

namespace {

using drop_bench::run_drops;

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
