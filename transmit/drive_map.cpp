/*
 * Turns control-style paths into native ones, looking up the drive folder in the environment on
 * each call.
 */
#include "transmit/drive_map.hpp"

#include <cstdlib>

#include "platform/win32/native_path.hpp"

namespace transmit {

bool HasDrivePrefix(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string SystemToNative(std::string_view path) {
  if (!HasDrivePrefix(path)) return platform::native_path(path);
  // Clearing bit 0x20 makes the letter upper case, 'c' (0x63) to 'C' (0x43); this holds only for
  // letters, which the prefix test ensured.
  const char letter = static_cast<char>(path[0] & ~0x20);
  const std::string variable = std::string("VELDO_DRIVE_") + letter;
  const char* folder = std::getenv(variable.c_str());
  if (!folder || !*folder) return {};
  std::string_view rest = path.substr(2);
  if (rest.empty()) return platform::native_path(folder);
  return platform::join_path(folder, rest);
}

}  // namespace transmit
