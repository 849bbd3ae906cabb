#pragma once
// Script commands that build the host's model: solids for the kernel and curves to pick.
#include <string>
#include <vector>

namespace morlan {

// Runs `solid ...` or `curve ...`. Returns false with `error` set when the command is unknown or
// its arguments are bad.
bool run_model_command(const std::string& verb, const std::vector<std::string>& args, std::string& error);

}  // namespace morlan
