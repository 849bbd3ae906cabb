#pragma once
// Test doubles around the serial line handler: a host on a virtual clock that records reports and
// can be told to stop at a virtual time; folders and files come from support/temp_folder.hpp.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/ipc_clock.hpp"
#include "transmit/line_handler_host.hpp"
#include "transmit/reports.hpp"
#include "transmit/tests/support/temp_folder.hpp"

namespace transmit::testing {

// Thrown when a wait runs past the host's limit, so a faulty wait fails instead of hanging.
struct RunawayWait {};

struct ReportRecord {
  std::uint64_t at_ms;
  int code;
  int value;
  std::optional<std::string> text;
};

class TestLineHost : public LineHost {
 public:
  explicit TestLineHost(platform::FakeClock& clock) : clock_(clock) {}

  std::uint64_t NowMs() override { return clock_.now_ms(); }
  void Sleep(std::uint32_t ms) override {
    clock_.advance(ms == 0 ? 1 : ms);
    if (clock_.now_ms() > limit_ms_) throw RunawayWait{};
  }
  void CheckStop() override {
    ++stop_checks;
    if (stop_at_ && clock_.now_ms() >= *stop_at_) throw StopRequest{};
  }
  void Report(int code, int value, const char* text) override {
    reports.push_back({clock_.now_ms(), code, value, text ? std::optional<std::string>(text) : std::nullopt});
  }

  void StopAt(std::uint64_t at_ms) { stop_at_ = at_ms; }
  void SetLimit(std::uint64_t ms) { limit_ms_ = ms; }
  std::vector<int> ReportCodes() const {
    std::vector<int> codes;
    for (const auto& r : reports) codes.push_back(r.code);
    return codes;
  }

  std::vector<ReportRecord> reports;
  long stop_checks = 0;

 private:
  platform::FakeClock& clock_;
  std::optional<std::uint64_t> stop_at_;
  std::uint64_t limit_ms_ = 24ull * 3600 * 1000;
};

}  // namespace transmit::testing
