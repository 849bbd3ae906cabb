// Throughput of a program send over a pseudo-terminal at 115,200 baud, with the transmit queue's
// pacing on (the queue drains at the line's character rate, as on a real port) and off (a
// pseudo-terminal's queue always reads empty). The far end reads as fast as it can.
//
//   build/bin/transmit_bench_line_handler_throughput [bytes]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/serial/pty_pair.hpp"
#include "platform/serial/termios_serial_driver.hpp"
#include "platform/win32/ipc_clock.hpp"
#include "transmit/line_handler.hpp"

namespace {

struct Host : transmit::LineHost {
  std::uint64_t NowMs() override { return clock.now_ms(); }
  void Sleep(std::uint32_t ms) override { clock.sleep_ms(ms); }
  void CheckStop() override {}
  void Report(int, int, const char*) override {}
  platform::SteadyClock clock;
};

// The termios driver with a transmit queue that empties at the line's rate (10 bits a character).
class PacedDriver : public platform::TermiosSerialDriver {
 public:
  using TermiosSerialDriver::TermiosSerialDriver;
  bool paced = false;
  int write_block(int port, const std::uint8_t* data, std::size_t count) override {
    Drain();
    queued_ += static_cast<double>(count);
    return TermiosSerialDriver::write_block(port, data, count);
  }
  int tx_queued(int port) override {
    if (!paced) return TermiosSerialDriver::tx_queued(port);
    Drain();
    return static_cast<int>(queued_ + 0.999);
  }

 private:
  void Drain() {
    const auto now = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    queued_ = std::max(0.0, queued_ - s * 11520.0);
  }
  double queued_ = 0;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

double Run(bool paced, std::size_t size, const std::string& file) {
  platform::PtyPair pty;
  if (!pty.ok()) return 0;
  PacedDriver driver([&](int) { return pty.slave_path(); }, [](int) { return platform::ModemLines{}; });
  driver.paced = paced;
  Host host;
  transmit::TrxConfig settings;
  settings.baud = 115200;
  transmit::SerialLine line(settings, driver, host);
  std::size_t got = 0;
  std::thread reader([&] { got = pty.read(size, 3000).size(); });
  const auto start = std::chrono::steady_clock::now();
  try {
    line.SendFile(file, "BENCH");
  } catch (int code) {
    std::fprintf(stderr, "send failed: %d\n", code);
  }
  reader.join();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - 0.5;
  if (got != size) std::fprintf(stderr, "received %zu of %zu bytes\n", got, size);
  return static_cast<double>(size) / s;  // the fixed 500 ms before the first byte left out
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t size = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 115200;
  const auto file = std::filesystem::temp_directory_path() / "line_handler_throughput.TMP";
  {
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>('A' + i % 26));
  }
  std::printf("%zu bytes at 115200 baud over a pseudo-terminal\n", size);
  std::printf("  pacing off: %.0f bytes/s\n", Run(false, size, file.string()));
  std::printf("  pacing on:  %.0f bytes/s (line rate 11520)\n", Run(true, size, file.string()));
  std::filesystem::remove(file);
}
