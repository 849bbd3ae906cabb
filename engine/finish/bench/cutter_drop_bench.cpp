// Drops the ball and flat cutters on a grid of positions over a synthetic height field of about
// 180 000 facets and reports drops per second and facets tested per drop (the facets a drop
// handed to its contact passes).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/finish/bench/drop_bench_model.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/tool.hpp"

namespace {

using drop_bench::run_drops;

void BM_BallDrop(benchmark::State& state) {
  const double diameter = static_cast<double>(state.range(0));
  std::unique_ptr<tool> cutter(make_ball_tool(diameter, 50, 30, 2, 0, 0.01, 1));
  run_drops(state, cutter.get());
}

void BM_FlatDrop(benchmark::State& state) {
  kez_clearance_z = 30;
  const double diameter = static_cast<double>(state.range(0));
  std::unique_ptr<tool> cutter(make_flat_tool(diameter, 50, 30, 2, 0, 0.01, 1));
  run_drops(state, cutter.get());
}

}  // namespace

BENCHMARK(BM_BallDrop)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatDrop)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
