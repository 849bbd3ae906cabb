// NC blocks per second for a 1 M-point toolpath through Fanuc-style move templates.
//   build/bin/postproc_bench_blocks_per_second
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "postproc/block_builder.hpp"
#include "postproc/interpreter.hpp"
#include "postproc/machine_file_commands.hpp"
#include "postproc/machine_source.hpp"

namespace {

// Only the working move's template has the @8F word, so a changed feed shows up in those blocks
// alone.
constexpr const char* machine_source = R"(
[header]
block_increment = 5
[formats]
0 1 N 4 0
0 5 _X 5 3 point keep_point zero
0 6 _Y 5 3 point keep_point zero
0 7 _Z 5 3 point keep_point zero
0 8 _F 5 1 point keep_point zero
[events]
$GOTO_XYZAB_RAP
@1N " G0"@5X @6Y @7Z
$GOTO_XYZAB_WRK
@1N " G1"@5X @6Y @7Z @8F
[end]
)";

void BlocksPerSecond(benchmark::State& state, const char* nc_path) {
  const long points = state.range(0);
  post::MachineFile mf;
  std::string error;
  if (!post::parse_machine_source(machine_source, mf, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The parsed source goes through a file because PPLoadMachineFile is given a path, not the
  // parsed record.
  std::string cfg = "/tmp/carvex_bench_blocks.cfg";
  std::vector<uint8_t> image = post::machine_file_image(mf);
  std::FILE* f = std::fopen(cfg.c_str(), "wb");
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);

  post::SilentHost host;
  post::Post pp;
  pp.host = &host;
  pp.machine_path = cfg;
  int64_t blocks = 0;
  // Loading the machine file and opening and closing the output are timed together with the moves.
  for (auto _ : state) {
    post::PPLoadMachineFile(pp);
    pp.vars[post::var::NSTA] = 1;
    pp.vars[post::var::NMAX] = 9999;
    pp.nc_path = nc_path;
    post::open_nc_output(pp);
    for (long i = 0; i < points; ++i) {
      double t = static_cast<double>(i) * 1e-3;
      // X carries a sawtooth of 0 to 9.99 on top of the circle, and Z drops by 0.05 every 1000
      // points, so point 2500 lies at -0.10.
      pp.vars[post::var::X] = 100 * std::cos(t) + 0.01 * static_cast<double>(i % 1000);
      pp.vars[post::var::X + 1] = 100 * std::sin(t);
      pp.vars[post::var::X + 2] = -static_cast<double>(i / 1000) * 0.05;
      // The feed changes for one point in 500, so a run contains both changed and repeated feeds.
      pp.vars[48] = i % 500 == 0 ? 1200 : 800;  // F
      // Points 0, 1000, 2000 and so on are rapid moves, the others working moves.
      post::PPRunEvent(pp, i % 1000 == 0 ? post::event::GOTO_XYZAB_RAP : post::event::GOTO_XYZAB_WRK);
    }
    post::close_nc_output(pp);
    blocks += pp.blocks_written;
  }
  std::remove(cfg.c_str());
  // The rate counter divides the blocks of all iterations by the measured time.
  state.counters["blocks_per_second"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
}

}  // namespace

// The same points go to the null device and to a real file, so the difference shows the cost of
// file output.
BENCHMARK_CAPTURE(BlocksPerSecond, to_dev_null, "/dev/null")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BlocksPerSecond, to_file, "/tmp/carvex_bench_blocks.nc")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
