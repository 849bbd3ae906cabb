// Runs the morlan program on the sample extension with a script, as a user would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "common/tests/support/scratch_folder.hpp"

namespace {

// Each case runs the real program as a separate process in its own scratch folder. Script, log,
// picture and error output have fixed names there, so cases cannot read each other's files.
class Morlan : public ::testing::Test {
 protected:
  std::string command(const std::string& library = "libsample_extension.so") const {
    const std::string bin = std::string(CARVEX_BINARY_DIR) + "/bin/";
    return bin + "morlan --home " + dir_ + " --log " + dir_ + "/run.log --svg " + dir_ + "/run.svg " + bin + library +
           " " + dir_ + "/run.script";
  }
  // Runs morlan with `script`; returns its exit status and fills `log`.
  int run(const std::string& script, std::string& log, const std::string& library = "libsample_extension.so") {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program starts.
    std::ofstream(dir_ + "/run.script") << script;
    const int status = std::system((command(library) + " 2>" + dir_ + "/stderr").c_str());
    log = read(dir_ + "/run.log");
    // An end by a signal gives -1, which no exit status can equal, so a crash is not mistaken for
    // an ordinary failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static int count(const std::string& log, const std::string& text) {
    int n = 0;
    // The search moves on by one character, so overlapping matches would count too.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  // Must be declared before dir_, which is initialised from its path; members are initialised in
  // the order of their declaration.
  ScratchFolder folder_;
  const std::string dir_ = folder_.path;
};

TEST_F(Morlan, RunsEntryPointsAndScriptedCommands) {
  std::string log;
  ASSERT_EQ(run("menu 1\n  dialog Sample\n  set Value 2.5\n  ok\nmenu 2\nmenu 3\n  escape 4\n", log), 0) << log;
  const char* expected[] = {"start-up 1, menu \"Sample.mnu\", data \"Sample.dat\"", "help file \"SAMPLE.HLP\"",
                            "init data 1", "menu 1", "dialog 264 \"Sample\"", "status 0: Value 2.5",
                            "status 0: escape at poll 4", "free data"};
  size_t at = 0;
  for (const char* line : expected) {
    // Each search starts where the last text was found, so the texts must appear in this order and
    // not just somewhere in the log.
    size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << log;
    at = found;
  }
  EXPECT_NE(read(dir_ + "/run.svg").find("<polygon"), std::string::npos);
}

// One script error, named by its line, stops the commands after it: nothing runs on defaults and
// the mistake brings no train of further errors.
TEST_F(Morlan, AScriptErrorStopsTheCommandsAfterIt) {
  struct Case {
    const char* what;
    // A string rather than a pointer, because one script is put together with the path of the
    // scratch folder.
    std::string script;
    const char* error;
  } cases[] = {
      {"wrong dialog", "menu 1\n  dialog Other\n  ok\nmenu 2\n", "dialog \"Sample\" found the wrong step (line 2: dialog)"},
      {"unknown label", "menu 1\n  dialog Sample\n  set Valu 2\n  ok\nmenu 2\n", "no field \"Valu\" (line 3: set)"},
      {"answers left", "init\n  dialog Sample\n  ok\nmenu 2\n", "answer not used, nor the 1 after it (line 2: dialog)"},
      {"bad argument", "menu x\nmenu 2\n", "line 1: menu: expected a command number"},
      {"missing model", "solid stl " + dir_ + "/none.stl\nmenu 2\n", "line 1: solid stl: cannot open"},
      {"bad solid", "solid box 1 2\nmenu 2\n", "line 1: solid: expected box"},
      {"short curve", "curve 0 0 0\nmenu 2\n", "line 1: curve: expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log;
    // Status 2 stands for a script error, whichever command or answer caused it.
    EXPECT_EQ(run(c.script, log), 2);
    EXPECT_NE(log.find("script error: " + std::string(c.error)), std::string::npos) << log;
    // Exactly one error: the first mistake must not make later steps report errors of their own.
    EXPECT_EQ(count(log, "script error"), 1) << log;
    EXPECT_EQ(count(log, "menu 2"), 0) << log;  // the command after the error did not run
    EXPECT_EQ(count(log, "status 0: Value"), 0) << log;  // a dialog with a failed step is cancelled
    EXPECT_NE(log.find("script stopped at line"), std::string::npos) << log;
    // Stopping the script does not skip the extension's clean-up.
    EXPECT_NE(log.find("free data"), std::string::npos) << log;
    EXPECT_NE(read(dir_ + "/stderr").find(c.error), std::string::npos);
  }
}

TEST_F(Morlan, AScriptThatDoesNotParseRunsNothing) {
  std::string log;
  EXPECT_EQ(run("menu 2\nmneu 3\n  dialog Sample\n  ok\nmenu 2\n  sett Value 1\n", log), 2);
  EXPECT_NE(log.find("script error: line 2: unknown command or answer 'mneu'"), std::string::npos) << log;
  EXPECT_NE(log.find("script error: line 6: unknown command or answer 'sett'"), std::string::npos) << log;
  EXPECT_EQ(count(log, "script error"), 2) << log;
  EXPECT_EQ(count(log, "start-up"), 0) << log;
}

TEST_F(Morlan, ExitStatusTellsHowTheJobWent) {
  struct Case {
    const char* what;
    const char* script;
    // The expected exit status: 0 for a clean run, 3 when an error box was shown, and 2 for a
    // script error. With both, as in the last case, the script error wins.
    int status;
  } cases[] = {
      {"clean run", "menu 1\n  dialog Sample\n  ok\nmenu 2\n", 0},
      {"error box", "menu 4\nmenu 2\n", 3},
      {"script error", "menu x\n", 2},
      {"script error after an error box", "menu 4\nmenu x\n", 2},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(run(c.script, log), c.status) << c.what << "\n" << log;
  }
}

TEST_F(Morlan, AnErrorBoxIsShownCountedAndTheRunGoesOn) {
  std::string log;
  // An error box changes the exit status but does not stop the script, unlike a script error: the
  // command after it still runs.
  EXPECT_EQ(run("menu 4\nmenu 2\n", log), 3);
  EXPECT_NE(log.find("box 130 \"Sample\": An error occurred"), std::string::npos) << log;
  EXPECT_NE(log.find("menu 2"), std::string::npos) << log;
  EXPECT_NE(log.find("error boxes shown: 1"), std::string::npos) << log;
  EXPECT_NE(read(dir_ + "/stderr").find("1 error box"), std::string::npos);
}

TEST_F(Morlan, ScriptBuildsTheModel) {
  std::string log;
  // A model of one triangle, the smallest the STL command can be given. The file is closed at the
  // end of the statement, before the run reads it.
  std::ofstream(dir_ + "/part.stl") << "solid p\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                                       "vertex 0 1 0\nendloop\nendfacet\nendsolid p\n";
  EXPECT_EQ(run("solid box 0 0 0 20 10 5\nsolid cylinder 0 0 0 5 10\nsolid sphere 0 0 0 5\nsolid stl " + dir_ +
                    "/part.stl\ncurve 0 0 0 10 0 0 10 10 0 0 0 0\n",
                log),
            0)
      << log;
  for (const char* line : {"solid box ", "solid cylinder ", "solid sphere ", "solid stl ", "curve "})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// The log and the status lines are written as they happen: while the run waits inside a command,
// what came before it is already there to read.
TEST_F(Morlan, LogAndStatusLinesAppearWhileTheJobRuns) {
  const std::string fifo = dir_ + "/slow.stl";
  // A named pipe takes the place of the model file. Opening it for reading blocks until someone
  // opens it for writing, which holds the run inside the STL command for as long as the test
  // needs.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(dir_ + "/run.script") << "menu 3\n  escape 2\nsolid stl " + fifo + "\nmenu 2\n";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child becomes a shell because the command line redirects its error output. The run must
    // go on beside the test, so the blocking helper used by the other cases will not do.
    execl("/bin/sh", "sh", "-c", (command() + " 2>" + dir_ + "/stderr").c_str(), static_cast<char*>(nullptr));
    // Reached only if the shell could not be started. _exit leaves without running the exit
    // handlers the child inherited from the test process.
    _exit(127);
  }
  // Opening the pipe for writing succeeds once the run is inside the STL command, reading it.
  int writer = -1;
  for (int tries = 0; tries < 3000 && writer < 0; ++tries) {
    // With O_NONBLOCK this open fails while nobody reads the pipe, so a success shows that the run
    // has reached the model file. 3000 tries with 10 ms between them give it about 30 seconds.
    writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(writer, 0) << "the run never reached the STL command";
  // The run now waits for data from the pipe, so whatever the log holds was written before the
  // command finished. Output kept back until the end would be absent here.
  const std::string log = read(dir_ + "/run.log");
  EXPECT_NE(log.find("status 0: escape at poll 2"), std::string::npos) << log;
  EXPECT_NE(read(dir_ + "/stderr").find("status 0: escape at poll 2"), std::string::npos);
  EXPECT_EQ(log.find("free data"), std::string::npos) << log;  // the run is still going
  const std::string part = "solid p\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                           "endloop\nendfacet\nendsolid p\n";
  EXPECT_EQ(write(writer, part.data(), part.size()), ssize_t(part.size()));
  // Closing the only writing end gives the reader its end of file; without it the run would wait
  // for more data and the waitpid below would never return.
  close(writer);
  int status = 0;
  // Collects the child's exit status, and only then is the log complete enough to look for the
  // clean-up text.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << read(dir_ + "/run.log");
  EXPECT_NE(read(dir_ + "/run.log").find("free data"), std::string::npos);
}

TEST_F(Morlan, MissingLibraryOrLogFolderFails) {
  std::string log;
  // Status 1 means the run could not start, apart from the 2 and 3 used for what happens in a
  // script.
  EXPECT_EQ(run("", log, "libnothing.so"), 1);
  const std::string bin = std::string(CARVEX_BINARY_DIR) + "/bin/";
  // Here the library is the good one and only the folder of the log is absent, so the failure
  // comes from the log.
  const int status = std::system((bin + "morlan --log " + dir_ + "/none/run.log " + bin +
                                  "libsample_extension.so 2>/dev/null").c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
}

}  // namespace
