// Runs the morlan program on the sample extension with a script, as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/tests/support/scratch_folder.hpp"

namespace {

class Morlan : public ::testing::Test {
 protected:
  // Runs morlan with `script`; returns its exit status and fills `log`.
  int run(const std::string& script, std::string& log, const std::string& library = "libsample_extension.so") {
    const std::string bin = std::string(CARVEX_BINARY_DIR) + "/bin/";
    std::ofstream(dir_ + "/run.script") << script;
    const std::string command = bin + "morlan --home " + dir_ + " --log " + dir_ + "/run.log --svg " + dir_ +
                                "/run.svg " + bin + library + " " + dir_ + "/run.script 2>/dev/null";
    const int status = std::system(command.c_str());
    log = read(dir_ + "/run.log");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  ScratchFolder folder_;
  const std::string dir_ = folder_.path;
};

TEST_F(Morlan, RunsEntryPointsAndScriptedCommands) {
  std::string log;
  ASSERT_EQ(run("menu 1\n  dialog Sample\n  set Value 2.5\n  ok\nmenu 2\nmenu 3\n  escape 4\n", log), 0) << log;
  const char* expected[] = {"start-up 1, menu \"Sample.mnu\", data \"Sample.dat\"", "help file \"SAMPLE.HLP\"",
                            "init data 1", "menu 1", "dialog 264 \"Sample\"", "box 2 \"Sample\": Value 2.5",
                            "status 0: escape at poll 4", "free data"};
  size_t at = 0;
  for (const char* line : expected) {
    size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << log;
    at = found;
  }
  EXPECT_NE(read(dir_ + "/run.svg").find("<polygon"), std::string::npos);
}

TEST_F(Morlan, ScriptErrorsAreReportedNotWaitedFor) {
  std::string log;
  EXPECT_EQ(run("menu 1\n  dialog Other\n  ok\nmenu 1\nbogus\nmenu x\n", log), 2);
  EXPECT_NE(log.find("script error: dialog \"Sample\" found the wrong step (line 2"), std::string::npos) << log;
  EXPECT_NE(log.find("answer not used (line 3"), std::string::npos) << log;
  EXPECT_NE(log.find("line 5: unknown step 'bogus'"), std::string::npos) << log;
  EXPECT_NE(log.find("menu: expected a command number"), std::string::npos) << log;
  EXPECT_NE(log.find("free data"), std::string::npos);
}

TEST_F(Morlan, CaughtFailureIsShownAndRunGoesOn) {
  std::string log;
  EXPECT_EQ(run("menu 4\nmenu 2\n", log), 0);
  EXPECT_NE(log.find("box 130 \"Sample\": An error occurred"), std::string::npos) << log;
}

TEST_F(Morlan, ScriptBuildsTheModel) {
  std::string log;
  std::ofstream(dir_ + "/part.stl") << "solid p\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                                       "vertex 0 1 0\nendloop\nendfacet\nendsolid p\n";
  EXPECT_EQ(run("solid box 0 0 0 20 10 5\nsolid cylinder 0 0 0 5 10\nsolid sphere 0 0 0 5\nsolid stl " + dir_ +
                    "/part.stl\ncurve 0 0 0 10 0 0 10 10 0 0 0 0\n",
                log),
            0)
      << log;
  for (const char* line : {"solid box ", "solid cylinder ", "solid sphere ", "solid stl ", "curve "})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(run("solid stl " + dir_ + "/none.stl\nsolid box 1 2\ncurve 0 0 0\n", log), 2);
  EXPECT_NE(log.find("cannot open"), std::string::npos) << log;
  EXPECT_NE(log.find("solid: expected box"), std::string::npos) << log;
  EXPECT_NE(log.find("curve: expected"), std::string::npos) << log;
}

TEST_F(Morlan, MissingLibraryFails) {
  std::string log;
  EXPECT_EQ(run("", log, "libnothing.so"), 1);
}

}  // namespace
