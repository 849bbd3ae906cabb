// Sending speed over a pseudo-terminal set to 115,200 baud (a pseudo-terminal does not enforce the
// rate): a 4 MB program file through the line handler's paced send (4000/3000-byte blocks,
// transmit-queue and line checks, its fixed 500 ms before the first byte), against the whole file
// handed to the driver in one block. A thread plays the control and reads everything.
//
// Run: build/bin/transmit_bench_pty_throughput --benchmark_min_time=2
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/serial/pty_pair.hpp"
#include "platform/serial/termios_serial_driver.hpp"
#include "platform/win32/ipc_clock.hpp"
#include "transmit/line_handler.hpp"

namespace {

class BenchHost : public transmit::LineHost {
 public:
  uint64_t NowMs() override { return clock_.now_ms(); }
  void Sleep(uint32_t ms) override { clock_.sleep_ms(ms); }
  void CheckStop() override {}
  void Report(int, int, const char*) override {}

 private:
  platform::SteadyClock clock_;
};

constexpr size_t program_size = 4 * 1024 * 1024;

struct Bench {
  platform::PtyPair pty;
  std::atomic<bool> cts{true};  // the control's ready line: off once it has read everything
  platform::TermiosSerialDriver driver{[this](int) { return pty.slave_path(); },
                                       [this](int) { return platform::ModemLines{cts.load(), true}; }};
  BenchHost host;
  std::string file;
  std::string bytes;

  Bench() {
    char tmpl[] = "/tmp/veldo_benchXXXXXX";
    file = std::string(mkdtemp(tmpl)) + "/P.TMP";
    for (size_t i = 0; i < program_size; ++i) bytes += static_cast<char>("G1 X10.5 Y-3\r\n"[i % 14]);
    std::ofstream(file, std::ios::binary) << bytes;
  }
  ~Bench() { std::filesystem::remove_all(std::filesystem::path(file).parent_path()); }
};

void Drain(Bench& b, size_t want) {
  b.pty.read(want, 2000);
  b.cts = false;
}

void BM_PacedSend(benchmark::State& state) {
  Bench b;
  transmit::TrxConfig settings;
  settings.baud = 115200;
  settings.rtscts = 1;  // the CTS handshake instead of the fixed 500 ms wait before sending
  transmit::SerialLine line(settings, b.driver, b.host);
  for (auto _ : state) {
    b.cts = true;
    std::thread control(Drain, std::ref(b), b.bytes.size());
    line.SendFile(b.file, b.file);
    control.join();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.bytes.size()));
}

void BM_OneBlock(benchmark::State& state) {
  Bench b;
  transmit::TrxConfig settings;
  settings.baud = 115200;
  transmit::SerialLine line(settings, b.driver, b.host);
  for (auto _ : state) {
    std::thread control(Drain, std::ref(b), b.bytes.size());
    b.driver.write_block(line.Port(), reinterpret_cast<const uint8_t*>(b.bytes.data()), b.bytes.size());
    control.join();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.bytes.size()));
}

}  // namespace

BENCHMARK(BM_PacedSend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBlock)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
