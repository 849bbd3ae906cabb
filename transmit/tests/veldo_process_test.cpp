// VELDO started as a process by the DNC main-program stand-in.
#include <gtest/gtest.h>

#include <string>

#include "transmit/tests/support/dnc_stand_in.hpp"

namespace transmit {
namespace {

using testing::DncStandIn;
using testing::StandInOptions;

constexpr int wait_ms = 10000;

// Counts messages that contain the text, so a test can name just the part it cares about; a
// message holding it twice counts once.
int CountMessages(const DncStandIn& zemo, const std::string& text) {
  int n = 0;
  for (const auto& line : zemo.Messages())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

TEST(VeldoProcess, ReportsIdleAndStopsOnTheSemaphore) {
  DncStandIn zemo;
  zemo.WriteSettings("M1", "[TRASMISSIONE SERIALE]\r\nporta=COM1\r\n");
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"M1\""}));
  auto idle = zemo.WaitReport(1065, wait_ms);
  ASSERT_TRUE(idle);
  EXPECT_EQ(idle->wparam, 3);
  // The lparam is 0 here; with 1064 it carries the error code.
  EXPECT_EQ(idle->lparam, 0);
  EXPECT_EQ(zemo.Stop(), 0);
  // Without the word TEST, a normal run and stop show no message at all.
  EXPECT_TRUE(zemo.Messages().empty());
  for (const auto& r : zemo.Reports()) EXPECT_NE(r.code, 1056u) << "a stop is no error";
}

TEST(VeldoProcess, TestModeShowsItsStopAndEndMessages) {
  DncStandIn zemo;
  zemo.WriteSettings("M1", "");
  // TEST stands outside the quotes; inside them it would be part of the machine name.
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"M1\"", "TEST"}));
  ASSERT_TRUE(zemo.WaitReport(1065, wait_ms));
  EXPECT_EQ(zemo.Stop(), 0);
  EXPECT_EQ(zemo.Messages(), (std::vector<std::string>{"VELDO | Semaforo !!!!", "VELDO | Fine"}));
}

TEST(VeldoProcess, MissingSecondQuoteRunsOnTheBuiltInSettings) {
  DncStandIn zemo;
  // The unclosed quote leaves the machine name empty. The worker raises two assertions, one from
  // each place counted below, and still gets as far as 1065.
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"M1"}));
  ASSERT_TRUE(zemo.WaitReport(1065, wait_ms));
  EXPECT_EQ(zemo.Stop(), 0);
  EXPECT_EQ(CountMessages(zemo, "FILE: CTXRX\\VELDO LINE: 299"), 1);
  EXPECT_EQ(CountMessages(zemo, "FILE: CTXRX\\VELDO LINE: 305"), 1);
}

TEST(VeldoProcess, APortValueWithoutIndexIsAnOpenError) {
  DncStandIn zemo;
  zemo.WriteSettings("M1", "[TRASMISSIONE SERIALE]\r\nporta=COM0\r\n");
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"M1\""}));
  auto report = zemo.NextReport(wait_ms);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->code, 1064u);
  // -1 marks a port value that yields no index, as opposed to the positive driver code of a port
  // that fails to open.
  EXPECT_EQ(report->lparam, -1);
  // No stop is signalled: after an open error the worker exits with 0, and 1064 stays its one
  // report.
  EXPECT_EQ(zemo.WaitExit(wait_ms), 0) << "the worker ends by itself";
  EXPECT_FALSE(zemo.NextReport(0));
}

TEST(VeldoProcess, APortThatDoesNotOpenIsReportedWithTheDriverCode) {
  DncStandIn zemo;
  zemo.WriteSettings("M1", "");
  // The extra entry points the port at a path that does not exist, so the value is valid and the
  // open itself fails.
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"M1\""}, {{"VELDO_PORT_0", zemo.WorkFile("no such device")}}));
  auto report = zemo.NextReport(wait_ms);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->code, 1064u);
  EXPECT_GT(report->lparam, 0);
  EXPECT_EQ(zemo.WaitExit(wait_ms), 0);
}

TEST(VeldoProcess, AMachineNameOutsideTheFolderIsRefused) {
  DncStandIn zemo;
  // No settings are written for this name. IniFile creates missing files, so the refusal must come
  // before the settings are opened, or M1.TRX would appear above the work folder.
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"../M1\""}));
  EXPECT_EQ(zemo.WaitExit(wait_ms), 0);
  EXPECT_EQ(CountMessages(zemo, "\"../M1\" FILE: CTXRX\\VELDO"), 1);
  EXPECT_FALSE(zemo.NextReport(0));
  EXPECT_FALSE(testing::FileExists(zemo.WorkFolder() + "/../M1.TRX"));
}

TEST(VeldoProcess, MissingReportChannelsAreAssertionsAndTheReportsStillGo) {
  DncStandIn zemo(StandInOptions{.mailslot = false, .report_lock = false});
  zemo.WriteSettings("M1", "");
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"M1\""}));
  ASSERT_TRUE(zemo.WaitReport(1065, wait_ms));
  EXPECT_EQ(zemo.Stop(), 0);
  // The assertion is raised once per report, and this run sends just the one for idle.
  EXPECT_EQ(CountMessages(zemo, "LINE: 52"), 1);
}

TEST(VeldoProcess, WithoutTheSemaphoreTheWorkerCannotBeStopped) {
  DncStandIn zemo(StandInOptions{.stop_semaphore = false});
  zemo.WriteSettings("M1", "");
  ASSERT_TRUE(zemo.Start({"1234", "1", "3", "\"M1\""}));
  ASSERT_TRUE(zemo.WaitReport(1065, wait_ms));
  // WaitExit returns an optional, so false means the worker was still running after 300 ms, not
  // that it exited with 0.
  EXPECT_FALSE(zemo.WaitExit(300));
  EXPECT_EQ(CountMessages(zemo, "LINE: 222"), 1);
}  // the stand-in ends it

}  // namespace
}  // namespace transmit
