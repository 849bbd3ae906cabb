// VELDO serving its line end to end: the main-program stand-in starts it, the test plays the machine
// control on the master of the pseudo-terminal that is VELDO's COM1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transmit/tests/support/dnc_stand_in.hpp"

namespace transmit {
namespace {

using testing::DncStandIn;
using testing::ReadFile;
using testing::WriteFile;

// An upper bound for a report to arrive; waits end as soon as it does.
constexpr int wait_ms = 15000;

class VeldoLine : public ::testing::Test {
 protected:
  // The settings must exist before the start, and waiting for 1065 keeps a test from writing to a
  // line that is not yet configured.
  void StartWorker(const std::string& remote_extra = "") {
    zemo_.WriteSettings("M1", DncStandIn::LineSettings("", remote_extra));
    ASSERT_TRUE(zemo_.Start({"1234", "1", "3", "\"M1\""}));
    ASSERT_TRUE(zemo_.WaitReport(1065, wait_ms)) << "the port is open and configured";
  }
  // Sends `text` as the control and returns what comes back, `want` bytes at most.
  std::string Exchange(const std::string& text, size_t want) {
    // Reading ends at `want` bytes, so surplus output goes unseen here; tests that care read once
    // more and expect nothing.
    EXPECT_TRUE(zemo_.Control().write(text));
    return zemo_.Control().read(want, 8000);
  }
  // Returns all codes so far in order of arrival, including those already waited for, which is why
  // the expected lists begin with 1065.
  std::vector<uint32_t> CodesUntil(uint32_t last) {
    EXPECT_TRUE(zemo_.WaitReport(last, wait_ms));
    std::vector<uint32_t> codes;
    for (const auto& r : zemo_.Reports()) codes.push_back(r.code);
    return codes;
  }
  // Also runs after a failed assertion in the test body. Code 1056 must not appear, since neither
  // a refused request nor the stop counts as an error.
  void TearDown() override {
    EXPECT_EQ(zemo_.Stop(), 0) << "the worker stops on the semaphore";
    for (const auto& r : zemo_.Reports()) EXPECT_NE(r.code, 1056u);
  }

  DncStandIn zemo_;
};

TEST_F(VeldoLine, ARequestedProgramIsSentByteExact) {
  std::string program, expected = "%\r\n";
  // Lines vary in length and content so that a lost or doubled block shows: 97 gives "N97 G1 X0.5
  // Y-6".
  for (int i = 1; i <= 3000; ++i) {
    std::string line("N");
    line.append(std::to_string(i)).append(" G1 X").append(std::to_string(i % 97)).append(".5 Y-");
    line.append(std::to_string(i % 13));
    program += line + "\r\n";
    expected += line + "\r\n";
  }
  expected += "%";
  WriteFile(zemo_.DriveFile("NC/P1.NC"), program);
  StartWorker();
  EXPECT_EQ(Exchange("%\r\nTX\r\n(P1)\r\n%", expected.size()), expected);
  EXPECT_EQ(CodesUntil(1055), (std::vector<uint32_t>{1065, 1063, 1059, 1057, 1054, 1055}));
  const std::string path = zemo_.DriveFile("NC/P1.NC");
  // Six reports but two texts: only some reports carry one.
  EXPECT_EQ(zemo_.Texts(200), (std::vector<std::string>{path, path}));
  // The wparam is the line number, the third argument given to Start.
  EXPECT_EQ(zemo_.Reports()[1].wparam, 3);
}

TEST_F(VeldoLine, AnUploadIsStored) {
  StartWorker();
  ASSERT_TRUE(zemo_.Control().write("%\r\n(NOME UP:1)\r\nG0 X1\r\nM30\r\n%"));
  EXPECT_EQ(CodesUntil(1062), (std::vector<uint32_t>{1065, 1063, 1062}));
  // The colon of the name becomes the letter O in the file name but stays in the text. The "%"
  // lines are not stored, and the file ends with an extra CR LF.
  EXPECT_EQ(ReadFile(zemo_.DriveFile("UP/UPO1.NC")), "(NOME UP:1)\r\nG0 X1\r\nM30\r\n\r\n");
  EXPECT_EQ(zemo_.Control().read(1, 200), "") << "nothing goes back";
  EXPECT_EQ(zemo_.Texts(200), std::vector<std::string>{zemo_.DriveFile("UP/UPO1.NC")});
}

TEST_F(VeldoLine, AMissingProgramIsAnsweredWithAnErrorProgram) {
  StartWorker();
  const std::string answer = "%\r\n(Errore)\r\n(X9.NC NON TROVATO)\r\n%";
  EXPECT_EQ(Exchange("%\r\nTX\r\n(X9)\r\n%", answer.size()), answer);
  // Compared with a successful run, 1061 is added; the error program then goes out under the same
  // codes as a real one.
  EXPECT_EQ(CodesUntil(1055), (std::vector<uint32_t>{1065, 1063, 1059, 1061, 1057, 1054, 1055}));
  EXPECT_EQ(zemo_.Texts(200), (std::vector<std::string>{"X9.NC", "ZMOER001.001", "ZMOER001.001"}));
}

TEST_F(VeldoLine, ANameOfTenKilobytesIsAnsweredWithAnErrorProgram) {
  StartWorker();
  // The name is cut, not the message: 1 for the bracket, 1009 for the name and 13 for " NON
  // TROVATO)" make a line of 1023 characters.
  const std::string answer = "%\r\n(Errore)\r\n(" + std::string(1009, 'H') + " NON TROVATO)\r\n%";
  EXPECT_EQ(Exchange("%\r\nTX\r\n(" + std::string(10240, 'H') + ")\r\n%", answer.size()), answer);
  EXPECT_EQ(CodesUntil(1055), (std::vector<uint32_t>{1065, 1063, 1059, 1061, 1057, 1054, 1055}));
}

TEST_F(VeldoLine, PathsOutsideTheSearchRootAreRefusedTheSameWay) {
  // The file really exists, so the "not found" answer shows a refusal and not a plain miss.
  WriteFile(zemo_.DriveFile("SECRET.NC"), "SECRET CONTENT\r\n");
  StartWorker();
  // Two requests in one transmission get two complete error programs, each between its own "%"
  // signs.
  const std::string answer =
      "%\r\n(Errore)\r\n(C:\\SECRET.NC NON TROVATO)\r\n%"
      "%\r\n(Errore)\r\n(DIR .. NON TROVATA)\r\n%";
  EXPECT_EQ(Exchange("%\r\nTX\r\n(C:\\SECRET.NC)\r\n(..\\SECRET)\r\n%", answer.size()), answer);
  CodesUntil(1055);
  EXPECT_EQ(zemo_.Control().read(1, 200), "");
}

}  // namespace
}  // namespace transmit
