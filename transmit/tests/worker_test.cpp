/*
 * Tests the command line parser, the machine name check, and the report and stop paths of Worker
 * inside the test process. DncStandIn supplies the receiving side: window, mailslot, lock and stop
 * semaphore. It must exist before the worker opens its channels. A report takes the lock, sends
 * any text to the mailslot and posts the code to the window; a lock that is missing or busy costs
 * an assertion, not the report. Time runs on a FakeClock, so time-outs are measured without
 * waiting for them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/ipc_mutex.hpp"
#include "transmit/command_line.hpp"
#include "transmit/tests/support/dnc_stand_in.hpp"
#include "transmit/worker.hpp"

namespace transmit {
namespace {

using testing::DncStandIn;
using testing::MessageLog;
using testing::StandInOptions;

// The machine name is what stands between the first two quotes, blanks included, and stays empty
// unless both are there. TEST counts after the last quote even with other text before it, as in
// x"TEST. The window 4294967295 needs the full unsigned 32-bit range, and an empty text gives
// zeros.
TEST(CommandLine, NumbersQuotedMachineAndTestWord) {
  struct Case {
    const char* text;
    uint32_t window;
    int archive, line;
    const char* machine;
    bool first, second, test;
  } cases[] = {
      {"1234 1 3 \"M1\"", 1234, 1, 3, "M1", true, true, false},
      {"1234 0 7 \"LINE 2\" TEST", 1234, 0, 7, "LINE 2", true, true, true},
      {"1 0 2 \"TEST\"", 1, 0, 2, "TEST", true, true, false},  // only after the last quote
      {"1 0 2 \"M1\" x\"TEST", 1, 0, 2, "M1", true, true, true},
      {"4294967295 1 3 \"M1\"", 4294967295u, 1, 3, "M1", true, true, false},
      {"1234 1 3 \"M1", 1234, 1, 3, "", true, false, false},
      {"1234 1 3 M1", 1234, 1, 3, "", false, false, false},
      {"", 0, 0, 0, "", false, false, false},
  };
  for (const auto& c : cases) {
    CommandLine cl = ParseCommandLine(c.text);
    EXPECT_EQ(cl.notify_window, c.window) << c.text;
    EXPECT_EQ(cl.archive, c.archive) << c.text;
    EXPECT_EQ(cl.line_id, c.line) << c.text;
    EXPECT_EQ(cl.machine, c.machine) << c.text;
    EXPECT_EQ(cl.first_quote, c.first) << c.text;
    EXPECT_EQ(cl.second_quote, c.second) << c.text;
    EXPECT_EQ(cl.test, c.test) << c.text;
  }
}

// Two dots in a row are refused anywhere, even in "x..y", while a single dot passes. The empty
// name passes because a command line without proper quotes yields it, and the worker then runs on
// built-in settings.
TEST(CommandLine, MachineNamesThatNameOtherFoldersAreRefused) {
  for (const char* bad : {"../M1", "a/b", "C:\\M1", "..", "x..y"}) EXPECT_FALSE(MachineNameIsSafe(bad)) << bad;
  for (const char* good : {"M1", "", "LINE 2", "M.1"}) EXPECT_TRUE(MachineNameIsSafe(good)) << good;
}

class WorkerReports : public ::testing::Test {
 protected:
  void Open(Worker& worker) {
    worker.notify_window = DncStandIn::window;
    worker.line_id = 3;
    worker.OpenReportChannels();
  }
  MessageLog log_;
  // The worker holds on to this clock, so it has to outlive the Worker made in the test body.
  platform::FakeClock clock_;
};

TEST_F(WorkerReports, TextGoesToTheMailslotAndTheCodeToTheWindow) {
  DncStandIn zemo;
  Worker worker(clock_);
  Open(worker);
  worker.Report(RPT_SAVED, 0, "C:\\UP\\P1.NC");
  worker.Report(RPT_OPEN_ERROR, -1);
  auto first = zemo.NextReport(1000);
  auto second = zemo.NextReport(1000);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->code, 1062u);
  EXPECT_EQ(first->wparam, 3);
  EXPECT_EQ(second->code, 1064u);
  EXPECT_EQ(second->lparam, -1);
  // Only the first report had a text, so the mailslot holds one entry for two codes.
  EXPECT_EQ(zemo.Texts(100), std::vector<std::string>{"C:\\UP\\P1.NC"});
  EXPECT_TRUE(log_.Lines().empty());

  // A window of 0 turns off the post; the call itself must still return normally.
  worker.notify_window = 0;
  worker.Report(RPT_IDLE);
  EXPECT_FALSE(zemo.NextReport(50)) << "no window, no post";
}

TEST_F(WorkerReports, MissingLockRaisesAssertion52OnEveryReportAndGoesOn) {
  DncStandIn zemo(StandInOptions{.mailslot = false, .report_lock = false});
  Worker worker(clock_);
  Open(worker);
  worker.Report(RPT_SEND_START, 0, "lost text");
  worker.Report(RPT_IDLE);
  // The missing lock is reported anew for each call, not just the first, and both codes still
  // reach the window.
  EXPECT_EQ(log_.Count("FILE: CTXRX\\VELDO LINE: 52"), 2);
  EXPECT_EQ(log_.Count("ZEMO Release 7.20 - Assertion error"), 2);
  EXPECT_TRUE(zemo.NextReport(1000));
  EXPECT_TRUE(zemo.NextReport(1000));
}

TEST_F(WorkerReports, LockHeldElsewhereTimesOutAfterASecondAndIsNotReleased) {
  DncStandIn zemo;
  auto other = platform::NamedMutex::open(report_mutex_name);
  // A clock of its own keeps the waits of the other holders out of the time measured on clock_.
  platform::FakeClock other_clock;
  ASSERT_TRUE(other.wait(0, other_clock));
  Worker worker(clock_);
  Open(worker);
  const uint64_t start = clock_.now_ms();
  worker.Report(RPT_IDLE);
  // The fake clock moves by the lock's time-out, at least 1000 ms, before Report gives up and
  // posts without the lock.
  EXPECT_GE(clock_.now_ms() - start, 1000u);
  EXPECT_EQ(log_.Count("LINE: 52"), 1);
  EXPECT_TRUE(zemo.NextReport(1000));
  // A fresh handle asks with no wait. It would get the lock if Report had released it, so failing
  // shows that `other` still holds it.
  auto third = platform::NamedMutex::open(report_mutex_name);
  EXPECT_FALSE(third.wait(0, other_clock)) << "the report released a lock it never took";
}

TEST_F(WorkerReports, OneSignalStopsOneCheck) {
  DncStandIn zemo;
  Worker worker(clock_);
  Open(worker);
  ASSERT_TRUE(worker.OpenStopSemaphore());
  EXPECT_NO_THROW(worker.CheckStop());
  zemo.SignalStop();
  // The sleep checks for the stop and throws. That uses up the signal, so the next CheckStop
  // passes: code that catches StopRequest must act on it, as it will not come again.
  EXPECT_THROW(worker.SleepChecked(10), StopRequest);
  EXPECT_NO_THROW(worker.CheckStop());
  const uint64_t before = clock_.now_ms();
  worker.SleepChecked(0);
  EXPECT_EQ(clock_.now_ms() - before, 1u) << "sleep 0 is about 1 ms";
}

}  // namespace
}  // namespace transmit
