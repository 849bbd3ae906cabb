// Profile offsets of engine polylines: a 10,000-segment wavy outline offset by
// d = 3 + 1.5 k (k = 0 .. 26) from the original.  Run by hand:
//   build/bin/pocket_bench_profile_offset_bench
#include <benchmark/benchmark.h>

#include <cmath>

#include "pocket/profile_offset.hpp"

namespace {

kez_profile* wavy_outline(int n) {
  auto* w = new kez_profile();
  auto at = [n](int i) {
    // The modulo makes at(n) the very same point as at(0), so the last segment closes the outline
    // without a rounding gap.
    const double a = 2 * 3.14159265358979 * (i % n) / n;
    const double r = 100 + 2 * std::sin(40 * a);
    return fm_position(r * std::cos(a), r * std::sin(a), 0);
  };
  for (int i = 0; i < n; ++i) w->add_segment(at(i), at(i + 1));
  return w;
}

void BM_ProfileRing(benchmark::State& state) {
  kez_profile* outline = wavy_outline(10000);
  const double d = 3 + 1.5 * static_cast<double>(state.range(0));
  double nodes = 0;
  for (auto _ : state) {
    MCX_Lin_List out;
    offset_profile(outline, d, 1, &out);
    // Counting and deleting the result stay off the clock. The offset profiles belong to the
    // caller, so each is deleted before the list is cleared.
    state.PauseTiming();
    // Reset on each pass, so the counter reports one ring rather than a sum over the iterations.
    nodes = 0;
    for (int i = 0; i < out.count; ++i) {
      auto* p = static_cast<kez_profile*>(lin_item_at(&out, i));
      nodes += p->count;
      delete p;
    }
    lin_clear(&out);
    state.ResumeTiming();
  }
  state.counters["nodes_per_ring"] = nodes;
  delete outline;
}

BENCHMARK(BM_ProfileRing)->DenseRange(0, 26, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
