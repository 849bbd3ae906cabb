// Reads generated binary and ASCII STL files of a million facets (and an ASCII one of a hundred
// thousand; a wavy height field, written into a private temporary folder), and builds the engine
// model from each kind; reports facets per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/tests/support/scratch_folder.hpp"
#include "engine/core/named_pool.hpp"
#include "frame/cam_config.hpp"
#include "frame/stl_import.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

namespace {

// A pure function of the grid point, so facets that share a corner get exactly the same
// coordinates for it.
double height(int i, int j) { return 5.0 * std::sin(i * 0.05) * std::cos(j * 0.07); }

// The corners of facet k of an n x n height field (two facets per square), millimetres.
void facet_corners(int n, long k, float c[9]) {
  // Squares are numbered row by row, and even and odd facets are the two halves along the
  // diagonal. With n = 3, facet 9 is in square 4 (i = 1, j = 1) and has the corners (1,1), (2,2),
  // (1,2).
  const int square = int(k / 2), i = square % n, j = square / n;
  const int corners[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
  for (int v = 0; v < 3; ++v) {
    const int x = i + corners[k % 2][v][0], y = j + corners[k % 2][v][1];
    c[3 * v] = float(x), c[3 * v + 1] = float(y), c[3 * v + 2] = float(height(x, y));
  }
}

class Files {
 public:
  std::string binary(long facets) {
    const std::string path = dir_ + "/field.mdl";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    unsigned char header[84] = {};
    // A binary STL file starts with 80 free bytes and then the facet count as four bytes, lowest
    // first; the shifts write that order on any host.
    for (int i = 0; i < 4; ++i) header[80 + i] = (unsigned char)((unsigned long)facets >> (8 * i));
    std::fwrite(header, 1, sizeof header, f);
    // The smallest square field that has enough facets: a million needs 500000 squares, so n =
    // 708, which offers 1002528. The last squares stay unused.
    const int n = int(std::ceil(std::sqrt(facets / 2.0)));
    for (long k = 0; k < facets; ++k) {
      // The normal comes first and is always (0, 0, 1), not the true normal of the sloping facet;
      // the nine corner values follow it.
      float values[12] = {0, 0, 1};
      facet_corners(n, k, values + 3);
      // Twelve floats fill 48 of the 50 bytes; the last two, the attribute count of the format,
      // stay zero.
      unsigned char record[50] = {};
      for (int v = 0; v < 12; ++v) {
        uint32_t bits;
        std::memcpy(&bits, &values[v], 4);
        for (int b = 0; b < 4; ++b) record[4 * v + b] = (unsigned char)(bits >> (8 * b));
      }
      std::fwrite(record, 1, sizeof record, f);
    }
    std::fclose(f);
    return path;
  }

  std::string ascii(long facets) {
    const std::string path = dir_ + "/field.stl";
    // Binary mode keeps the written "\r\n" as it is on every platform.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("solid field\r\n", f);
    const int n = int(std::ceil(std::sqrt(facets / 2.0)));
    for (long k = 0; k < facets; ++k) {
      float c[9];
      facet_corners(n, k, c);
      std::fputs("  facet normal 0.000000e+00 0.000000e+00 1.000000e+00\r\n    outer loop\r\n", f);
      for (int v = 0; v < 3; ++v) std::fprintf(f, "      vertex %e %e %e\r\n", c[3 * v], c[3 * v + 1], c[3 * v + 2]);
      std::fputs("    endloop\r\n  endfacet 1\r\n", f);
    }
    std::fputs("endsolid field\r\n", f);
    std::fclose(f);
    return path;
  }

 private:
  // folder_ must stay declared before dir_: members are initialised in this order, and dir_ is
  // copied from the folder's path.
  ScratchFolder folder_;
  const std::string dir_ = folder_.path;
};

Files& files() {
  // Made on first use and kept until the program ends, so the folder outlives the benchmarks.
  // Files of one kind share a name, and a later call writes over the earlier file.
  static Files f;
  return f;
}

// The binary reader's question, answered yes.
void answer_yes() {
  // Two steps are queued: the dialog that is expected, then its end with the answer. They have to
  // be in place before read_stl_binary runs, after the session reset.
  host::ScriptStep dialog;
  dialog.kind = host::StepKind::dialog;
  host::add_step(dialog);
  host::ScriptStep end;
  end.kind = host::StepKind::end;
  end.value = "yes";
  host::add_step(end);
}

void BM_ReadBinary(benchmark::State& state) {
  const long count = state.range(0);
  // The file is written before the timed loop, so making it does not count.
  const std::u16string path = host::from_utf8(files().binary(count));
  long read = 0;
  for (auto _ : state) {
    host::reset_session();
    answer_yes();
    List<StlFacet> facets(stl_facet_step);
    if (!read_stl_binary(path.c_str(), facets)) state.SkipWithError("read failed");
    read += facets.positions();
  }
  // kIsRate divides the total by the measured time, so the counter is a rate and not a count.
  state.counters["facets_per_second"] = benchmark::Counter(double(read), benchmark::Counter::kIsRate);
}

void BM_ReadAscii(benchmark::State& state) {
  const long count = state.range(0);
  const std::u16string path = host::from_utf8(files().ascii(count));
  long read = 0;
  for (auto _ : state) {
    host::reset_session();
    // A new list in each pass, so its growth from empty is part of the measured time.
    List<StlFacet> facets(stl_facet_step);
    if (!read_stl_ascii(path.c_str(), facets)) state.SkipWithError("read failed");
    read += facets.positions();
  }
  state.counters["facets_per_second"] = benchmark::Counter(double(read), benchmark::Counter::kIsRate);
}

// Reads the file of `count` facets (binary or ASCII) and builds the engine model from it.
void read_into_model(benchmark::State& state, bool binary) {
  const long count = state.range(0);
  const std::u16string path = host::from_utf8(binary ? files().binary(count) : files().ascii(count));
  // No configuration file is read here, and cam_config is zero until one is, so the grid size is
  // set by hand: 0.002 m, the same as the default of 2 in millimetres.
  cam_config.grid_size = 0.002;
  long loaded = 0;
  for (auto _ : state) {
    host::reset_session();
    if (binary) answer_yes();
    List<StlFacet> facets(stl_facet_step);
    Piece of;
    PieceModel holder;
    if (!(binary ? read_stl_binary(path.c_str(), facets) : read_stl_ascii(path.c_str(), facets)))
      state.SkipWithError("read failed");
    // The box has to be set first, because the piece that holds it is handed to the loader.
    set_box_from_facets(facets, of);
    if (!load_facets_into_model(holder, facets, of)) state.SkipWithError("model refused");
    loaded += facets.positions();
    // Freeing the model and the engine's pools is left out of the time, but has to be done in each
    // pass so that the next one starts without them. The facet list is destroyed after timing
    // resumes and does count.
    state.PauseTiming();
    free_piece_model(holder);
    kez_free_all_pools();
    state.ResumeTiming();
  }
  state.counters["facets_per_second"] = benchmark::Counter(double(loaded), benchmark::Counter::kIsRate);
}

void BM_BinaryIntoModel(benchmark::State& state) { read_into_model(state, true); }
// The ASCII reader's list grows as it reads: this is the case its storage growth is for.
void BM_AsciiIntoModel(benchmark::State& state) { read_into_model(state, false); }

BENCHMARK(BM_ReadBinary)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Two sizes show whether the rate holds when the file is ten times longer.
BENCHMARK(BM_ReadAscii)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BinaryIntoModel)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AsciiIntoModel)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Outside the unnamed namespace, because the macro defines main.
BENCHMARK_MAIN();
