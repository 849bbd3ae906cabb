// Builds the grid model of a large synthetic height field (about a million triangles) through the
// model-building calls and reports triangles per second and the bytes per triangle the model
// holds: the engine pools' blocks, the cell array and the cells' and faces' facet arrays. The
// vertices' edge arrays, system memory that every model keeps alike, are reported on their own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <unordered_set>

#include "engine/core/faceted_model.hpp"
#include "engine/core/model_building.hpp"
#include "engine/core/named_pool.hpp"

namespace {

double height(int i, int j) { return 5.0 * std::sin(i * 0.05) * std::cos(j * 0.07) + 0.01 * ((i * 31 + j * 17) % 13); }

// Bytes the engine pools hold in blocks.
double pool_bytes() {
  double bytes = 0;
  for (named_pool_record* p = kez_engine_pool_registry().newest; p != nullptr; p = p->next) {
    named_pool handle{p};
    bytes += static_cast<double>(named_pool_block_count(handle)) * named_pool_elements_per_block(p->element_size) *
             p->element_size;
  }
  return bytes;
}

// The model's facet arrays: the cell array with each cell's list and each face's list.
double array_bytes(const fm_grid& grid) {
  double bytes = static_cast<double>(grid.nx) * grid.ny * sizeof(fm_cell);
  for (long k = 0; k < static_cast<long>(grid.nx) * grid.ny; ++k)
    bytes += static_cast<double>(grid.cells[k].facets.capacity) * sizeof(PFACET*);
  for (int f = 0; f < grid.face_count(); ++f)
    bytes += static_cast<double>(grid.face_at(f)->facets.capacity) * sizeof(PFACET*);
  return bytes;
}

// The vertices' edge arrays: each vertex once, reached from the facets' corners.
double vertex_edge_bytes(const fm_grid& grid) {
  std::unordered_set<const PVERTEX*> seen;
  double bytes = 0;
  for (int f = 0; f < grid.face_count(); ++f) {
    const FM_FACE* face = grid.face_at(f);
    for (int i = 0; i < face->facet_count(); ++i)
      for (int k = 0; k < 3; ++k) {
        const PVERTEX* v = face->facet_at(i)->corner(k);
        if (seen.insert(v).second) bytes += static_cast<double>(v->capacity) * sizeof(PEDGE*);
      }
  }
  return bytes;
}

void BM_BuildGridModel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));  // quads per side
  const double step = 1.0;
  const double cell_size = state.range(1);
  long triangles = 0;
  double bytes = 0, vertex_edges = 0;
  for (auto _ : state) {
    kez_free_all_pools();
    fm_grid* grid = nullptr;
    const kez_box box(fm_position(n * step, n * step, 10), fm_position(0, 0, -10));
    kez_grid_init(box, cell_size, &grid);
    kez_model_begin(0, 0);
    kez_model_add_face(0, grid);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        fm_position a(i * step, j * step, height(i, j)), b((i + 1) * step, j * step, height(i + 1, j));
        fm_position c((i + 1) * step, (j + 1) * step, height(i + 1, j + 1)), d(i * step, (j + 1) * step, height(i, j + 1));
        fm_position a2 = a, c2 = c;
        kez_model_add_triangle(grid, 0, &a, &b, &c, nullptr, 1.0);
        kez_model_add_triangle(grid, 0, &a2, &c2, &d, nullptr, 1.0);
      }
    }
    kez_model_end(grid);
    state.PauseTiming();
    triangles = 2L * n * n;
    bytes = pool_bytes() + array_bytes(*grid);
    vertex_edges = vertex_edge_bytes(*grid);
    state.ResumeTiming();
    benchmark::DoNotOptimize(grid);
    delete grid;
  }
  state.SetItemsProcessed(state.iterations() * triangles);
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["bytes_per_triangle"] = bytes / static_cast<double>(triangles);
  state.counters["vertex_edges_per_triangle"] = vertex_edges / static_cast<double>(triangles);
}

BENCHMARK(BM_BuildGridModel)->Args({710, 10})->Args({710, 4})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
