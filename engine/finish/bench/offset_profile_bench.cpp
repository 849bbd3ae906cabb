// Profile offsets of a 10,000-segment wavy outline by d = 3 + 1.5 k (k = 0 .. 26) from the
// original, through offset_profile. Run by hand:
//   build/bin/engine_finish_bench_offset_profile_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "engine/finish/offset_profile.hpp"

namespace {

// The index wraps at i = n, so the last point repeats the first exactly and the outline closes
// without a rounding gap. The n + 1 points thus make n segments.
void make_wavy_outline(kez_wire& w, int n) {
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * std::numbers::pi * (i % n) / n;
    // Forty waves run round the ring, with the radius swinging between 98 and 102.
    const double r = 100 + 2 * std::sin(40 * a);
    w.append_point(fm_position(r * std::cos(a), r * std::sin(a), 0.0));
  }
}

void BM_WavyRingProfile(benchmark::State& state) {
  const double d = 3 + 1.5 * static_cast<double>(state.range(0));
  kez_wire outline;
  make_wavy_outline(outline, 10000);
  MCX_Lin_List* out = new MCX_Lin_List();
  long rings = 0, nodes = 0;
  for (auto _ : state) {
    offset_profile(outline, d, 1, out);
    // Counting and freeing the rings stays out of the measured time. The list must be emptied
    // here, or the next pass would add its rings to these.
    state.PauseTiming();
    rings = out->count;
    nodes = 0;
    while (out->count) {
      auto* p = static_cast<kez_profile*>(lin_pop(out));
      nodes += p->count;
      delete p;
    }
    state.ResumeTiming();
  }
  lin_destroy(out);
  state.counters["rings"] = static_cast<double>(rings);
  state.counters["nodes_per_ring"] = rings ? static_cast<double>(nodes) / rings : 0.0;
}

BENCHMARK(BM_WavyRingProfile)->DenseRange(0, 26, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
