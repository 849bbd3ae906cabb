#pragma once
// The one place where the system's "\"-joined paths become native ones.
#include <string>
#include <string_view>

namespace platform {

// Path separator of this platform.
inline constexpr char native_separator = '/';

// Returns `path` with every '\' replaced by the native separator. Nothing else changes: drive
// letters and case are kept as given.
std::string native_path(std::string_view path);

// Joins `dir` and `name` with exactly one native separator between them.
std::string join_path(std::string_view dir, std::string_view name);

}  // namespace platform
