#pragma once
// Test helper: LinuxCNC's standalone interpreter as the judge of NC programs. It runs a program
// and reads back the canonical machining commands it derives, so a test checks what a control
// would do with the program, not the program's text.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace host::testing {

// The interpreter: CARVEX_RS274, or rs274 on the PATH; empty when there is none.
inline std::string find_rs274() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("CARVEX_RS274"); env && fs::exists(env)) return fs::absolute(env).string();
  if (const char* path = std::getenv("PATH")) {
    const std::string p = path;
    size_t pos = 0;
    while (pos <= p.size()) {
      size_t end = p.find(':', pos);
      if (end == std::string::npos) end = p.size();
      const fs::path candidate = fs::path(p.substr(pos, end - pos)) / "rs274";
      if (fs::exists(candidate)) return candidate.string();
      pos = end + 1;
    }
  }
  return {};
}

// Runs `rs274` on `program` in `dir` (which receives its tool table and home folder); returns
// its exit status and leaves its output (the canonical commands and messages) in `log`. A
// `home_z` other than 0 (millimetres) puts the reference point that G28 returns to that high
// above the origin, as on a machine whose home lies above the work; else it is the origin.
inline int run_rs274(const std::string& rs274, const std::filesystem::path& dir, const std::filesystem::path& program,
                     std::string& log, double home_z = 0) {
  namespace fs = std::filesystem;
  const fs::path prefix = fs::path(rs274).parent_path().parent_path();
  {
    std::ofstream table(dir / "tool.tbl");
    for (int i = 1; i <= 20; ++i) table << "T" << i << " P" << i << " D6 Z0 ;\n";
  }
  std::string parameters;
  if (home_z != 0) {
    std::ofstream values(dir / "rs274.var");
    values << "5161\t0\n5162\t0\n5163\t" << home_z / 25.4 << "\n5220\t1\n";  // the interpreter's inches
    parameters = " -v '" + (dir / "rs274.var").string() + "'";
  }
  fs::create_directories(dir / "home");
  const fs::path out = dir / "rs274.log";
  std::string libraries = (prefix / "lib").string() + ":" + (prefix / "lib/x86_64-linux-gnu").string();
  if (const char* old = std::getenv("LD_LIBRARY_PATH"); old && *old) libraries += std::string(":") + old;
  const std::string command = "cd '" + dir.string() + "' && HOME='" + (dir / "home").string() + "' LD_LIBRARY_PATH='" +
                              libraries + "' '" + rs274 + "' -t tool.tbl" + parameters + " -g '" +
                              fs::absolute(program).string() + "' > '" + out.string() + "' 2>&1 < /dev/null";
  const int status = std::system(command.c_str());
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  log = text.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A straight move of the interpreter's output, in millimetres whatever the program's unit.
struct CanonMove {
  double x = 0, y = 0, z = 0;
  bool feed = false;  // STRAIGHT_FEED; else STRAIGHT_TRAVERSE
  int tool = 0;       // the tool of the last CHANGE_TOOL before it (0: none yet)
};

struct CanonProgram {
  std::vector<CanonMove> moves;
  std::vector<std::string> units;  // each USE_LENGTH_UNITS argument after the first, in order
  bool ended = false;              // PROGRAM_END reached
};

// Reads the canonical commands of `log`. The interpreter states its coordinates in the unit the
// program selected; they are turned into millimetres here.
inline CanonProgram read_canon(const std::string& log) {
  CanonProgram program;
  double scale = 1.0;
  bool first_unit = true;
  int tool = 0;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t open = line.find('(');
    if (line.find("PROGRAM_END") != std::string::npos) program.ended = true;
    if (open == std::string::npos) continue;
    const std::string args = line.substr(open + 1);
    if (line.find("USE_LENGTH_UNITS") != std::string::npos) {
      scale = args.find("CANON_UNITS_INCHES") != std::string::npos ? 25.4 : 1.0;
      // The interpreter states its start-up unit before the program runs.
      if (!first_unit) program.units.push_back(args.substr(0, args.find(')')));
      first_unit = false;
      continue;
    }
    if (line.find("CHANGE_TOOL(") != std::string::npos) {
      tool = std::atoi(args.c_str());
      continue;
    }
    const bool feed = line.find("STRAIGHT_FEED") != std::string::npos;
    if (!feed && line.find("STRAIGHT_TRAVERSE") == std::string::npos) continue;
    CanonMove move;
    move.feed = feed;
    move.tool = tool;
    char comma;
    std::istringstream numbers(args);
    numbers >> move.x >> comma >> move.y >> comma >> move.z;
    move.x *= scale, move.y *= scale, move.z *= scale;
    program.moves.push_back(move);
  }
  return program;
}

}  // namespace host::testing
