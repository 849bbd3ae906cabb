#pragma once
// A job as a user runs it: morlan with Carvex and this build's post-processor, in a job folder
// of its own that holds the example model and links the configuration the build wrote for its
// example folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "common/tests/support/scratch_folder.hpp"
#include "frame/tests/carvex_session.hpp"

namespace carvex_test {

class ExampleJob : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string user = std::string(CARVEX_BINARY_DIR) + "/example/USER";
    ASSERT_EQ(std::system(("ln -s '" + user + "' '" + dir_ + "/USER'").c_str()), 0);
    write_file(dir_ + "/block.stl", read_file(std::string(CARVEX_SOURCE_DIR) + "/examples/block.stl"));
  }

  // Runs `script` in the job folder, with `environment` ("NAME=value ...") set for morlan;
  // returns morlan's exit status, the log in `log`. The picture goes to job.svg.
  int run(const std::string& script, std::string& log, const std::string& environment = "") {
    const std::string bin = std::string(CARVEX_BINARY_DIR) + "/bin/";
    write_file(dir_ + "/job.script", script);
    const std::string command = "cd '" + dir_ + "' && " + environment + " " + bin +
                                "morlan --home . --log job.log --svg job.svg " + bin +
                                "libCarvex.so job.script >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    log = read_file(dir_ + "/job.log");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool written(const std::string& name) const { return !read_file(dir_ + "/" + name).empty(); }

  ScratchFolder folder_;
  const std::string dir_ = folder_.path;
};

}  // namespace carvex_test
