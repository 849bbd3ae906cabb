// VELDO told to stop while the machine control misbehaves: one that takes no more bytes of a
// program, and one that drips an upload one byte at a time. The worker ends on the semaphore and
// what is stored stays as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "transmit/tests/support/dnc_stand_in.hpp"

namespace transmit {
namespace {

using testing::DncStandIn;
using testing::ReadFile;
using testing::WriteFile;

constexpr int start_ms = 15000;
// Far above the stop's 100 ms: a bound on a hang, not a measure of speed.
constexpr int stop_guard_ms = 5000;

// Signals the stop and waits for the worker; the real time it took goes to the test's output.
std::optional<int> StopAndTime(DncStandIn& zemo, const char* what) {
  const auto signalled = std::chrono::steady_clock::now();
  zemo.SignalStop();
  const auto status = zemo.WaitExit(stop_guard_ms);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
  std::printf("%s: stopped %lld ms after the signal\n", what, static_cast<long long>(ms.count()));
  return status;
}

void ExpectNoErrorAndNot(const DncStandIn& zemo, uint32_t code) {
  for (const auto& r : zemo.Reports()) {
    EXPECT_NE(r.code, 1056u) << "a stop is no error";
    EXPECT_NE(r.code, code);
  }
}

TEST(VeldoStop, AControlThatStopsReadingDoesNotHoldTheStop) {
  DncStandIn zemo;
  std::string program;
  for (int i = 0; program.size() < (1u << 20); ++i) program.append("N").append(std::to_string(i)).append(" G1 X10.5\r\n");
  WriteFile(zemo.DriveFile("NC/P1.NC"), program);
  zemo.WriteSettings("M1", DncStandIn::LineSettings());
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"M1\""}));
  ASSERT_TRUE(zemo.WaitReport(1065, start_ms));
  ASSERT_TRUE(zemo.Control().write("%\r\nTX\r\n(P1)\r\n%"));
  ASSERT_TRUE(zemo.WaitReport(1054, start_ms)) << "the program starts going out";
  // Nobody reads the control's end any more: the line fills and the worker's writes wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(StopAndTime(zemo, "control not reading"), 0);
  ExpectNoErrorAndNot(zemo, 1055);
  EXPECT_EQ(ReadFile(zemo.DriveFile("NC/P1.NC")), program);
}

TEST(VeldoStop, AControlThatDripsAnUploadDoesNotHoldTheStop) {
  DncStandIn zemo;
  const std::string stored = "(NOME UP1)\r\nG0 X1\r\nM30\r\n";
  WriteFile(zemo.DriveFile("UP/UP1.NC"), stored);
  zemo.WriteSettings("M1", DncStandIn::LineSettings());
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"M1\""}));
  ASSERT_TRUE(zemo.WaitReport(1065, start_ms));
  // The same program again, one byte every 1.5 s: always inside the 5 s time-out.
  ASSERT_TRUE(zemo.Control().write("%\r\n(NOME UP1)\r\nG0"));
  ASSERT_TRUE(zemo.WaitReport(1063, start_ms));
  std::atomic<bool> dripping{true};
  std::thread drip([&] {
    while (dripping) {
      zemo.Control().write("1");
      for (int i = 0; i < 15 && dripping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  const auto status = StopAndTime(zemo, "control dripping");
  dripping = false;
  drip.join();
  EXPECT_EQ(status, 0);
  ExpectNoErrorAndNot(zemo, 1062);
  EXPECT_EQ(ReadFile(zemo.DriveFile("UP/UP1.NC")), stored) << "the half upload replaced nothing";
}

}  // namespace
}  // namespace transmit
