#include "platform/host/morlan/model_commands.hpp"

namespace morlan {

bool run_model_command(const std::string& verb, const std::vector<std::string>&, std::string& error) {
  error = "unknown command '" + verb + "'";
  return false;
}

}  // namespace morlan
