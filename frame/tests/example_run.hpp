#pragma once
// Runs one of the bundled example scripts as scripts/run-example does, from a repository root of
// links in a temporary folder, so that what the script writes under build/ stays there.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace example_run {

struct Run {
  std::string root, log, svg;
  int status = -1;
};

inline std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs examples/<job>.script; its log and picture are read back, its NC program (if it writes
// one) lies at root/build/example/<job>.nc. The caller removes `root`.
inline Run run(const std::string& job) {
  Run r;
  char pattern[] = "/tmp/cxexampleXXXXXX";
  r.root = mkdtemp(pattern);
  const std::string source = CARVEX_SOURCE_DIR, bin = std::string(CARVEX_BINARY_DIR) + "/bin/";
  const std::string layout = "mkdir -p '" + r.root + "/build/example' && ln -s '" + source + "/examples' '" + r.root +
                             "/examples' && ln -s '" + source + "/frame' '" + r.root + "/frame' && ln -s '" + bin +
                             "' '" + r.root + "/build/bin'";
  if (std::system(layout.c_str()) != 0) return r;
  const std::string command = "cd '" + r.root + "' && " + bin + "morlan --home examples --log " + r.root + "/" + job +
                              ".log --svg " + r.root + "/" + job + ".svg " + bin + "libCarvex.so examples/" + job +
                              ".script >/dev/null 2>&1";
  r.status = std::system(command.c_str());
  r.log = read(r.root + "/" + job + ".log");
  r.svg = read(r.root + "/" + job + ".svg");
  return r;
}

inline void remove(const Run& r) { std::system(("rm -rf '" + r.root + "'").c_str()); }

}  // namespace example_run
