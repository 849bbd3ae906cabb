// Fuzz target: any bytes as what the machine control sends, through the worker's reception into
// "COMANDO.001", the request server (programs found, error programs, uploads stored) and the
// sending of what it queued, on a virtual clock and the scripted driver. The first byte picks the
// settings variant (bit 0 ASCII trace, bit 1 ":" to "O", bit 2 no error programs, bit 3 no program
// end, bit 4 a line start "N"); the rest is the line. Nothing may break, every wait ends, and the
// stored programs of the search root stay as they were.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/serial/fake_serial_driver.hpp"
#include "platform/win32/ipc_clock.hpp"
#include "transmit/line_handler.hpp"
#include "transmit/program_format.hpp"
#include "transmit/request_server.hpp"
#include "transmit/worker.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int most_sent = 8;
// Virtual time after the last byte at which the main program stops the worker: any reception has
// ended by then, and a worker that still waits for the control is stopped.
constexpr std::uint64_t stop_after_ms = 30000;

struct Stored {
  const char* name;
  const char* text;
};
constexpr Stored stored[] = {{"NC/O1000.NC", ":1000\r\nG0 X1\r\nM30\r\n"},
                             {"NC/SUB/P1.NC", "G1 X2\r\n"},
                             {"NC/ARCH/P2.NC", "G2\r\n"}};

// The drive C: with a search root and an upload folder, and the worker's current folder.
const fs::path& base() {
  static const fs::path path = [] {
    const fs::path p = "/dev/shm/carvex_fuzz_req_" + std::to_string(getpid());
    fs::create_directories(p / "work");
    for (const Stored& s : stored) {
      fs::create_directories((p / "drive" / s.name).parent_path());
      std::ofstream(p / "drive" / s.name, std::ios::binary) << s.text;
    }
    fs::create_directories(p / "drive/UP");
    setenv("VELDO_DRIVE_C", (p / "drive").c_str(), 1);
    setenv("VELDO_MSG_LOG", "", 1);
    fs::current_path(p / "work");
    return p;
  }();
  return path;
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The worker without its report channels: reports go nowhere.
class QuietWorker : public transmit::Worker {
 public:
  using Worker::Worker;
  void Report(int, int, const char*) override {}
};

// The line handler's host on the virtual clock; the stop comes at a virtual time.
class FuzzLineHost : public transmit::LineHost {
 public:
  FuzzLineHost(platform::FakeClock& clock, std::uint64_t stop_at) : clock_(clock), stop_at_(stop_at) {}
  std::uint64_t NowMs() override { return clock_.now_ms(); }
  void Sleep(std::uint32_t ms) override { clock_.advance(ms == 0 ? 1 : ms); }
  void CheckStop() override {
    if (clock_.now_ms() >= stop_at_) throw transmit::StopRequest{};
  }
  void Report(int, int, const char*) override {}

 private:
  platform::FakeClock& clock_;
  std::uint64_t stop_at_;
};

transmit::TrxConfig settings(uint8_t variant) {
  transmit::TrxConfig c;
  c.baud = 115200;
  c.search_root = "C:\\NC\\";
  c.upload_folder = "C:\\UP\\";
  c.show_ascii = variant & 1;
  c.colon_to_o = (variant >> 1) & 1;
  c.notify_control = !((variant >> 2) & 1);
  if ((variant >> 3) & 1) c.program_end = "", c.has_program_end = 0;
  if ((variant >> 4) & 1) c.line_start = "N", c.has_line_start = 1;
  return c;
}

// Sends what the request queued, as the serve loop does.
void send_queue(transmit::RequestServer& server, transmit::SerialLine& line, const transmit::TrxConfig& config) {
  transmit::SendQueue& queue = server.Queue();
  for (int sent = 0; !queue.Empty() && sent < most_sent; ++sent) {
    const transmit::QueuedFile& entry = *queue.Front();
    if (transmit::FormatProgram(entry.path.Text(), "M1.TMP", entry.number, config, line.Elements()) ==
        transmit::format_failed)
      return;
    line.SendFile("M1.TMP", std::string(entry.path.View()));
    queue.PopFront();
  }
}

void clean_up() {
  for (const auto& e : fs::directory_iterator(base() / "work")) fs::remove_all(e.path());
  for (const auto& e : fs::directory_iterator(base() / "drive/UP")) fs::remove_all(e.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  base();
  const transmit::TrxConfig config = settings(data[0]);
  platform::FakeClock clock(1000);
  platform::FakeSerialDriver driver(clock);
  driver.receive_at(2000, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  FuzzLineHost host(clock, 2000 + stop_after_ms);
  QuietWorker worker(clock);
  {
    transmit::SerialLine line(config, driver, host);
    transmit::RequestServer server(line.Config(), worker, "M1");
    try {
      line.ReceiveRequest();
      if (server.ParseRequest(line)) send_queue(server, line, config);
    } catch (const transmit::StopRequest&) {
    } catch (int) {  // a transfer error ends the serve loop
    }
  }
  for (const Stored& s : stored)
    if (read_all(base() / "drive" / s.name) != s.text) __builtin_trap();
  clean_up();
  return 0;
}
