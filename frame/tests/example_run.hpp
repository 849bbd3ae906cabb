#pragma once
// Runs one of the bundled example scripts as scripts/run-example does, from a repository root of
// links in a scratch folder, so that what the script writes under build/ stays there.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/tests/support/scratch_folder.hpp"

namespace example_run {

inline std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// examples/<job>.script run by morlan; its log and picture read back. An NC program it writes
// lies at root.path + "/build/example/<job>.nc".
struct Run {
  explicit Run(const std::string& job) {
    const std::string source = CARVEX_SOURCE_DIR, bin = std::string(CARVEX_BINARY_DIR) + "/bin/";
    const std::string& out = root.path;
    const std::string layout = "mkdir -p '" + out + "/build/example' && ln -s '" + source + "/examples' '" + out +
                               "/examples' && ln -s '" + source + "/frame' '" + out + "/frame' && ln -s '" + bin +
                               "' '" + out + "/build/bin'";
    if (std::system(layout.c_str()) != 0) return;
    const std::string command = "cd '" + out + "' && " + bin + "morlan --home examples --log " + out + "/" + job +
                                ".log --svg " + out + "/" + job + ".svg " + bin + "libCarvex.so examples/" + job +
                                ".script >/dev/null 2>&1";
    status = std::system(command.c_str());
    log = read(out + "/" + job + ".log");
    svg = read(out + "/" + job + ".svg");
  }

  ScratchFolder root;
  std::string log, svg;
  int status = -1;
};

}  // namespace example_run
