// The serve loop over the scripted driver, on virtual time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial/fake_serial_driver.hpp"
#include "transmit/line_handler_worker_host.hpp"
#include "transmit/serve_loop.hpp"
#include "transmit/tests/support/temp_folder.hpp"

namespace transmit {
namespace {

using platform::FakeSerialDriver;
using Op = FakeSerialDriver::Op;
using testing::ReadFile;
using testing::WriteFile;

// The defaulted comparison lets a test compare a whole sequence of reports, order and texts
// included, in one check.
struct Reported {
  int code;
  int value;
  std::string text;
  bool operator==(const Reported&) const = default;
};

// A worker whose reports are recorded and that is told to stop at a virtual time.
class ScriptedWorker : public Worker {
 public:
  explicit ScriptedWorker(platform::FakeClock& clock) : Worker(clock), clock_(clock) { test = true; }
  using Worker::Report;
  // A null text is recorded as "", so expected values can be written as plain strings.
  void Report(int code, int value, const char* text) override { reports.push_back({code, value, text ? text : ""}); }
  // Leaves by an exception, which unwinds whatever wait or transmission the worker is in. With the
  // default stop_at the stop practically never comes, so a test has to set a time for the loop to
  // end.
  void CheckStop() override {
    if (clock_.now_ms() >= stop_at) throw StopRequest{};
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const auto& r : reports) codes.push_back(r.code);
    return codes;
  }
  uint64_t stop_at = UINT64_MAX;
  std::vector<Reported> reports;

 private:
  platform::FakeClock& clock_;
};

// Times are virtual milliseconds: the clock starts at 1000, a text planned with receive_at(5000)
// arrives 4 s later, and the stop at 60000 ends a loop that would otherwise keep waiting for
// requests.
class ServeLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELDO_DRIVE_C", drive_.path.c_str(), 1);
    std::filesystem::create_directories(drive_ / "NC");
    std::filesystem::create_directories(drive_ / "UP");
    config_.search_root = "C:\\NC\\";
    config_.upload_folder = "C:\\UP\\";
    config_.baud = 115200;
    worker_.stop_at = 60000;
  }
  void TearDown() override { unsetenv("VELDO_DRIVE_C"); }

  // Builds the chain from worker to line to server in the order in which each needs the one
  // before, and returns when the loop ends by a stop or an error. Settings and driver script must
  // be complete before the call, because the line is opened here. A failed ASSERT leaves just this
  // function, and the test body goes on.
  void Run() {
    WorkerLineHost host(worker_);
    SerialLine line(config_, driver_, host);
    ASSERT_EQ(line.ErrorCode(), 0);
    RequestServer server(line.Config(), worker_, "M1");
    MachineLine m{line.Config(), line.Elements(), line, server, "M1"};
    ServeLoop(worker_, m);
  }

  testing::MessageLog log_;
  ScratchFolder drive_, work_;
  testing::InFolder here_{work_.path};
  platform::FakeClock clock_{1000};
  FakeSerialDriver driver_{clock_};
  ScriptedWorker worker_{clock_};
  TrxConfig config_;
};

TEST_F(ServeLoopTest, ARequestIsAnsweredAndTheStopEndsTheLoopQuietly) {
  WriteFile(drive_ / "NC/P1.NC", ":100\r\nG0 X1\r\nM30\r\n");
  driver_.receive_at(5000, "%\r\nTX\r\n(P1#25)\r\n%");
  Run();
  // The stored program has no start or end mark; sending adds both and replaces the number 100
  // with the requested 25.
  EXPECT_EQ(driver_.sent(), "%\r\n:25\r\nG0 X1\r\nM30\r\n%");
  const std::string path = drive_ / "NC/P1.NC";
  // 1065 opens a round and 1063 follows once a text has come in. 1054 and 1055 enclose the sending
  // of a program and carry its path. The last 1065 is the next round, which the stop interrupts
  // without a report of its own.
  EXPECT_EQ(worker_.reports, (std::vector<Reported>{{1065, 0, ""},
                                                     {1063, 0, ""},
                                                     {1059, 0, ""},
                                                     {1057, 0, ""},
                                                     {1054, 0, path},
                                                     {1055, 0, path},
                                                     {1065, 0, ""}}));
  EXPECT_EQ(driver_.calls_of(Op::on_stop).size(), 1u);
  EXPECT_EQ(ReadFile(work_ / "M1.TMP"), driver_.sent()) << "the formatted program stays in place";
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"VELDO | Semaforo !!!!"});
}

TEST_F(ServeLoopTest, AnUploadCutByATimeOutIsNotStoredButTheWorkerGoesOn) {
  WriteFile(drive_ / "UP/P1.NC", "the whole program\r\n");
  // There is no closing %, so the reception ends by the time-out, well before the next text at
  // 30000.
  driver_.receive_at(5000, "%\r\n(NOME P1)\r\nG0 X1\r\n");  // then the control falls silent
  driver_.receive_at(30000, "%\r\n(NOME P2)\r\nG0\r\n%");
  Run();
  EXPECT_EQ(ReadFile(drive_ / "UP/P1.NC"), "the whole program\r\n");
  EXPECT_EQ(ReadFile(drive_ / "UP/P2.NC"), "(NOME P2)\r\nG0\r\n\r\n") << "the end mark closes an empty last line";
  // The first round ends after 1063 without 1062, as nothing was stored; the second has both. A
  // time-out is therefore no reason to leave the loop.
  EXPECT_EQ(worker_.Codes(), (std::vector<int>{1065, 1063, 1065, 1063, 1062, 1065}));
}

TEST_F(ServeLoopTest, ADriverErrorWhileSendingEndsTheLoopWithReport1056) {
  WriteFile(drive_ / "NC/P1.NC", "G0\r\n");
  // The same program is asked for twice, so a second write_block call would show that sending went
  // on after the error.
  driver_.receive_at(5000, "%\r\nTX\r\n(P1)\r\n(P1)\r\n%");
  driver_.fail_next(Op::write_block, 5);
  Run();
  ASSERT_FALSE(worker_.reports.empty());
  // The driver's error 5 becomes the value of the report. It is the last one: no further 1065
  // follows, so the loop has ended. The driver gets no on_stop call either, unlike after a
  // requested stop.
  EXPECT_EQ(worker_.reports.back(), (Reported{1056, 5, ""}));
  EXPECT_EQ(driver_.calls_of(Op::write_block).size(), 1u) << "the second program never goes";
  EXPECT_TRUE(driver_.calls_of(Op::on_stop).empty());
}

TEST_F(ServeLoopTest, AProgramThatCannotBeFormattedIsError76) {
  WriteFile(drive_ / "NC/P1.NC", "G0\r\n");
  // A folder with the name of the formatted file makes creating that file fail.
  std::filesystem::create_directory(work_ / "M1.TMP");  // the output cannot be created
  driver_.receive_at(5000, "%\r\nTX\r\n(P1)\r\n%");
  Run();
  EXPECT_EQ(worker_.reports.back(), (Reported{1056, 76, ""}));
  EXPECT_TRUE(driver_.sent().empty());
}

TEST_F(ServeLoopTest, AnEmptyProgramStillGoesOutEmpty) {
  WriteFile(drive_ / "NC/P1.NC", "");
  // A leftover from an earlier transmission: it must be emptied, or the old program would go out
  // in place of the empty one.
  WriteFile(work_ / "M1.TMP", "previous program");
  driver_.receive_at(5000, "%\r\nTX\r\n(P1)\r\n%");
  Run();
  // Not even the start and end marks are sent, yet the reports are the same as for a program with
  // content.
  EXPECT_EQ(driver_.sent(), "");
  EXPECT_EQ(worker_.Codes(), (std::vector<int>{1065, 1063, 1059, 1057, 1054, 1055, 1065}));
}

TEST_F(ServeLoopTest, AStopWhileProgramsWaitEndsBeforeTheNextOne) {
  WriteFile(drive_ / "NC/P1.NC", std::string(20000, 'x') + "\r\n");
  WriteFile(drive_ / "NC/P2.NC", "G0\r\n");
  driver_.receive_at(5000, "%\r\nTX\r\n(P1)\r\n(P2)\r\n%");
  // With 7 data bits, parity and one stop bit a character takes 10 bits on the line, so 9600 baud
  // carries 960 a second and 20002 characters need about 20.8 s. The stop at 15000 therefore falls
  // in the middle of P1.
  config_.baud = 9600;  // P1 takes about 21 s on the line
  worker_.stop_at = 15000;
  Run();
  EXPECT_EQ(driver_.sent().find("G0"), std::string::npos);
  EXPECT_EQ(driver_.calls_of(Op::on_stop).size(), 1u);
  // A stop during sending is a normal end and must not be reported as a transmission error.
  for (int code : worker_.Codes()) EXPECT_NE(code, 1056);
}

}  // namespace
}  // namespace transmit
