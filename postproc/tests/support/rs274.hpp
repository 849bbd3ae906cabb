#pragma once
// LinuxCNC's standalone interpreter as the check of an NC program.
#include <filesystem>
#include <string>

namespace post::test {

// The interpreter: CARVEX_RS274, or rs274 on the PATH; "" when there is none.
std::string find_rs274();

// Runs `rs274` on `program` in the scratch folder `dir` (a tool table of 20 tools goes there);
// returns its exit status and leaves its messages in `log`.
int run_rs274(const std::string& rs274, const std::filesystem::path& dir, const std::filesystem::path& program,
              std::string& log);

}  // namespace post::test
