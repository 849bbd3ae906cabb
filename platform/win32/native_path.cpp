/*
 * Rewrites backslashes as native separators and joins paths on that basis.
 */
#include "platform/win32/native_path.hpp"

namespace platform {

std::string native_path(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = native_separator;
  return out;
}

// Both parts are converted first, so "a\" and "\b" give "a/b". An empty `dir` gives the name
// without its leading separators.
std::string join_path(std::string_view dir, std::string_view name) {
  std::string d = native_path(dir);
  std::string n = native_path(name);
  while (!d.empty() && d.back() == native_separator) d.pop_back();
  size_t skip = 0;
  while (skip < n.size() && n[skip] == native_separator) ++skip;
  if (d.empty()) return n.substr(skip);
  return d + native_separator + n.substr(skip);
}

}  // namespace platform
