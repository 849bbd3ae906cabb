/*
 * Picks the temporary folder and lets mkdtemp create uniquely named private folders in it.
 */
#include "platform/win32/temp_folder.hpp"

#include <stdlib.h>

#include <vector>

namespace platform {

std::string temp_folder() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return base && *base ? base : "/tmp";
}

std::string make_private_folder(std::string_view prefix) {
  const std::string pattern = temp_folder() + "/" + std::string(prefix) + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp overwrites the six X in place, so it needs a writable buffer that ends in a NUL.
  buffer.push_back(0);
  return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

}  // namespace platform
