#pragma once
// Runs the Carvex library in the morlan host with a script, in a home folder of its own.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/tests/support/scratch_folder.hpp"

namespace carvex_test {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A home folder: USER/carvex.cfg (when given), MESSAGES/Carvex.mes (the shipped file, when asked).
class CarvexHome {
 public:
  CarvexHome() {
    mkdir((dir + "/USER").c_str(), 0700);
    mkdir((dir + "/MESSAGES").c_str(), 0700);
  }

  // post: "complete", "incomplete" or "" (a folder without the library).
  void configure(const std::string& post, const std::string& cam = "") {
    const std::string post_dir = post.empty() ? dir + "/NOPOST" : std::string(CARVEX_BINARY_DIR) + "/test_pp/" + post;
    write_file(dir + "/USER/carvex.cfg", "[DIRECTORIES]\r\nmessage directory = MESSAGES\r\npost processor directory = " +
                                             post_dir + "\r\n[CAM mm]\r\n" + cam);
  }
  void install_messages() {
    write_file(dir + "/MESSAGES/Carvex.mes", read_file(std::string(CARVEX_SOURCE_DIR) + "/frame/data/Carvex.mes"));
  }

  // Runs morlan on libCarvex.so with `script`; returns the exit status, the log in `log`.
  int run(const std::string& script, std::string& log, const std::string& environment = "") {
    const std::string bin = std::string(CARVEX_BINARY_DIR) + "/bin/";
    write_file(dir + "/run.script", script);
    const std::string command = environment + " " + bin + "morlan --home " + dir + " --log " + dir + "/run.log " + bin +
                                "libCarvex.so " + dir + "/run.script 2>/dev/null";
    const int status = std::system(command.c_str());
    log = read_file(dir + "/run.log");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  ScratchFolder folder;
  const std::string dir = folder.path;
};

// True when the lines appear in `log` in this order.
inline bool in_order(const std::string& log, std::initializer_list<const char*> lines) {
  size_t at = 0;
  for (const char* line : lines) {
    size_t found = log.find(line, at);
    if (found == std::string::npos) return false;
    at = found + 1;
  }
  return true;
}

inline int count_of(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

}  // namespace carvex_test
