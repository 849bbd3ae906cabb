// Chain offsetting of large outlines.  Run by hand:
//   build/bin/pocket_bench_chain_offset_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "pocket/pkt_chain.hpp"

namespace {

// A closed outline of n small lines: a circle of radius 100, wavy when amplitude > 0.
PktChain* outline(int n, double amplitude) {
  auto* chain = new PktChain(0, 1, 0.0);
  std::vector<mw_vector> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * pkt_pi * i / n;
    const double r = 100 + amplitude * std::sin(40 * a);
    p.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
  }
  for (int i = 0; i < n; ++i)
    chain->input.lin_append(new PktSegment(new PktLine(p[i], p[(i + 1) % n]), 0, 0));
  return chain;
}

void free_chain(PktChain* chain) {
  chain->free_offsets();
  while (chain->input.count) delete static_cast<PktSegment*>(chain->input.lin_pop());
  delete chain;
}

void offset_series(benchmark::State& state, double amplitude) {
  PktChain* chain = outline(10000, amplitude);
  const double d = static_cast<double>(state.range(0)) / 10.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(chain->offset(d, 2));
    state.PauseTiming();
    chain->free_offsets();
    state.ResumeTiming();
  }
  free_chain(chain);
}

void BM_WavyOutline(benchmark::State& state) { offset_series(state, 2.0); }
void BM_CircleApproximation(benchmark::State& state) { offset_series(state, 0.0); }

// Distances 0.5, 1, 3 and 10 to each side of travel (left = inwards of this outline).
BENCHMARK(BM_WavyOutline)->Arg(5)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleApproximation)->Arg(5)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
