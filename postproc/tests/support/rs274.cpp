/*
 * Locates an rs274 interpreter and runs an NC program through it. The path that find_rs274 returns
 * goes into run_rs274, which derives the library folders from it, fills the scratch folder, runs
 * one shell command there and hands back the exit status and the captured output.
 */
#include "postproc/tests/support/rs274.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {

namespace fs = std::filesystem;

std::string find_rs274() {
  if (const char* env = std::getenv("CARVEX_RS274"); env && fs::exists(env)) return env;
  if (const char* path = std::getenv("PATH")) {
    std::string p = path;
    size_t pos = 0;
    // The <= also visits an empty last entry; an empty entry yields plain "rs274", looked up in
    // the current folder.
    while (pos <= p.size()) {
      size_t end = p.find(':', pos);
      if (end == std::string::npos) end = p.size();
      fs::path candidate = fs::path(p.substr(pos, end - pos)) / "rs274";
      if (fs::exists(candidate)) return candidate.string();
      pos = end + 1;
    }
  }
  return {};
}

int run_rs274(const std::string& rs274, const fs::path& dir, const fs::path& program, std::string& log) {
  // For /opt/x/bin/rs274 this is /opt/x, whose lib folders go ahead of an inherited
  // LD_LIBRARY_PATH.
  fs::path prefix = fs::path(rs274).parent_path().parent_path();
  // The temporary stream closes with this statement, so the table is complete before the command
  // reads it.
  std::ofstream(dir / "tool.tbl") << [] {
    std::string t;
    for (int i = 1; i <= 20; ++i) {
      std::string n = std::to_string(i);
      t.append("T").append(n).append(" P").append(n).append(" D6 Z0 ;\n");
    }
    return t;
  }();
  fs::create_directories(dir / "home");
  fs::path out = dir / "rs274.log";
  std::string libraries = (prefix / "lib").string() + ":" + (prefix / "lib/x86_64-linux-gnu").string();
  if (const char* old = std::getenv("LD_LIBRARY_PATH"); old && *old) libraries += std::string(":") + old;
  std::string command = "cd '" + dir.string() + "' && HOME='" + (dir / "home").string() +
                        "' LD_LIBRARY_PATH='" + libraries + "' '" +
                        rs274 + "' -t tool.tbl -g '" + program.string() + "' > '" + out.string() +
                        "' 2>&1 < /dev/null";
  int status = std::system(command.c_str());
  log = PostFixture::read_file(out);
  // -1 stands for a shell that could not be run or did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace post::test
