#pragma once
// Test helper: the verification program's stand-in registered as the server of a class, in a
// registry folder of the test's own, recording what the host asked of it. While the helper
// lives, the process's registry is that folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/tests/support/scoped_variable.hpp"
#include "platform/win32/class_registry.hpp"

namespace host::testing {

// A result code as the stand-in records it.
inline std::string result_text(int32_t code) {
  char out[16];
  std::snprintf(out, sizeof out, "0x%08X", unsigned(uint32_t(code)));
  return out;
}

inline std::string verifier_standin_program() { return std::string(CARVEX_BINARY_DIR) + "/bin/verifier-standin"; }

class VerifierStandIn {
 public:
  // `options` go to the stand-in after its record file and interface id.
  VerifierStandIn(const std::string& folder, const platform::Guid& clsid, const platform::Guid& iid,
                  const std::vector<std::string>& options = {})
      : registry(folder + "/classes"),
        record(folder + "/verifier.record"),
        registry_variable_(platform::classes_dir_variable, registry) {
    std::vector<std::string> command = {verifier_standin_program(), "--record", record, "--interface", iid.text()};
    command.insert(command.end(), options.begin(), options.end());
    EXPECT_TRUE(platform::register_server(registry, clsid, command));
  }

  // The lines recorded so far; none when the program never started.
  std::vector<std::string> recorded() const {
    std::vector<std::string> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  const std::string registry, record;

 private:
  ScopedVariable registry_variable_;
};

}  // namespace host::testing
