// Slicing a finely tessellated hemisphere on a plate (about 16 000 triangles, built through the
// model-building calls) at 100 levels from the plate to the pole. Reports slices per second and,
// per run of 100 levels, the closed and open sections and their points.
//
//   taskset -c 0-3 build/bin/engine_rough_bench_model_slicing_bench
#include <benchmark/benchmark.h>

#include "engine/core/model_building.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/rough/model_slicing.hpp"

namespace {

constexpr int levels = 100;

struct dome_model {
  fm_grid* grid = nullptr;
  int triangles = 0;
};

// Built once and kept for every run.
const dome_model& dome() {
  static dome_model model;
  if (model.grid != nullptr) return model;
  const test_solid solid = hemisphere_plate_solid(128, 60);
  const double r = solid_sizes::plate_radius;
  kez_grid_init(kez_box(fm_position(r + 1, r + 1, 30), fm_position(-r - 1, -r - 1, 0)), 2.0, &model.grid);
  kez_model_begin(0, 0);
  for (std::size_t f = 0; f < solid.faces.size(); ++f) {
    kez_model_add_face(0, model.grid);
    for (test_triangle t : solid.faces[f]) {
      kez_model_add_triangle(model.grid, static_cast<int>(f), &t.a, &t.b, &t.c, nullptr, 1.0);
      ++model.triangles;
    }
  }
  kez_model_end(model.grid);
  return model;
}

int point_count(MCX_Lin_List* profiles) {
  int n = 0;
  for (int i = 0; i < profiles->count; ++i) n += static_cast<kez_wire*>(lin_item_at(profiles, i))->count;
  return n;
}

void free_profiles(MCX_Lin_List* profiles) {
  while (profiles->count > 0) delete static_cast<kez_profile*>(lin_pop(profiles));
}

void BM_SliceHemisphereOnPlate(benchmark::State& state) {
  const dome_model& model = dome();
  const double top = solid_sizes::plate_top + solid_sizes::hemisphere_radius;
  auto* closed = new MCX_Lin_List();
  auto* open = new MCX_Lin_List();
  int sections = 0, open_sections = 0, points = 0;
  for (auto _ : state) {
    for (int k = 0; k < levels; ++k) {
      const double z = top * (k + 0.5) / levels;
      slice_model_at_z(model.grid, infinite_plane(kez_unit_vector(0, 0, 1), fm_position(0, 0, z)), closed, open);
    }
    sections = closed->count, open_sections = open->count, points = point_count(closed);
    free_profiles(closed);
    free_profiles(open);
  }
  lin_destroy(closed);
  lin_destroy(open);
  state.SetItemsProcessed(state.iterations() * levels);
  state.counters["triangles"] = model.triangles;
  state.counters["closed_sections"] = sections;
  state.counters["open_sections"] = open_sections;
  state.counters["points_per_slice"] = static_cast<double>(points) / levels;
}

BENCHMARK(BM_SliceHemisphereOnPlate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
