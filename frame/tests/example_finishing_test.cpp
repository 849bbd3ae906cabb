// The finishing example: one operation of each finishing kind on the example block, all posted
// into one NC program that LinuxCNC's interpreter reads to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/tests/example_run.hpp"

namespace {

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ExampleFinishing, FourKindsComputeAndPostIntoOneProgram) {
  const example_run::Run run("finishing");
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("Computation error"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("script error"), std::string::npos) << run.log;
  for (const char* kind : {"dialog 264 \"Spiral\"", "dialog 264 \"Radial\"", "dialog 264 \"Single drive curve\"",
                           "dialog 264 \"Single surface\""})
    EXPECT_NE(run.log.find(kind), std::string::npos) << kind;
  EXPECT_EQ(count_of(run.log, "  row "), 4) << run.log;  // four machinings to choose from
  const std::string nc = run.root.path + "/build/example/finishing.nc";
  const std::string program = example_run::read(nc);
  ASSERT_FALSE(program.empty());
  EXPECT_NE(program.find("M30"), std::string::npos);
  EXPECT_EQ(count_of(program, "M6"), 1);  // one tool for all four
  if (const char* rs274 = std::getenv("CARVEX_RS274"); rs274 && *rs274) {
    const std::string check = "bash '" + std::string(CARVEX_SOURCE_DIR) + "/scripts/check-nc' '" + nc + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << "rs274 refuses " << nc;
  }
}

}  // namespace
