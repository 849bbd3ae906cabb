// The finishing example as a user runs it: morlan with Carvex and this build's post-processor on
// the example model, in a job folder of its own. One operation of each finishing kind, all posted
// into one NC program that LinuxCNC's interpreter reads to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/tests/support/scratch_folder.hpp"
#include "frame/tests/carvex_session.hpp"
#include "platform/host/testing/rs274.hpp"

namespace {

using carvex_test::read_file;
using carvex_test::write_file;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ExampleFinishing, FiveKindsComputeAndPostIntoOneProgram) {
  ScratchFolder job;
  const std::string user = std::string(CARVEX_BINARY_DIR) + "/example/USER";
  ASSERT_EQ(std::system(("ln -s '" + user + "' '" + job.path + "/USER'").c_str()), 0);
  write_file(job / "block.stl", read_file(std::string(CARVEX_SOURCE_DIR) + "/examples/block.stl"));
  const std::string bin = std::string(CARVEX_BINARY_DIR) + "/bin/";
  const std::string command = "cd '" + job.path + "' && " + bin + "morlan --home . --log job.log " + bin +
                              "libCarvex.so '" + CARVEX_SOURCE_DIR + "/examples/finishing.script' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  const std::string log = read_file(job / "job.log");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  EXPECT_EQ(log.find("Computation error"), std::string::npos) << log;
  EXPECT_EQ(log.find("script error"), std::string::npos) << log;
  for (const char* kind : {"dialog 264 \"Spiral\"", "dialog 264 \"Radial\"", "dialog 264 \"Constant Z\"",
                           "dialog 264 \"Single drive curve\"", "dialog 264 \"Single surface\""})
    EXPECT_NE(log.find(kind), std::string::npos) << kind;
  EXPECT_EQ(count_of(log, "  row "), 5) << log;  // five machinings to choose from
  const std::string nc = job / "finishing.nc";
  const std::string program = read_file(nc);
  ASSERT_FALSE(program.empty());
  EXPECT_NE(program.find("M30"), std::string::npos);
  EXPECT_EQ(count_of(program, "M6"), 1);  // one tool for all five
  const std::string rs274 = host::testing::find_rs274();
  if (rs274.empty()) GTEST_SKIP() << "rs274 (LinuxCNC) is not installed; set CARVEX_RS274";
  std::string canon;
  ASSERT_EQ(host::testing::run_rs274(rs274, job.path, nc, canon), 0) << canon;
  const host::testing::CanonProgram read = host::testing::read_canon(canon);
  EXPECT_TRUE(read.ended) << canon;
  EXPECT_GT(read.moves.size(), 500u);
}

}  // namespace
