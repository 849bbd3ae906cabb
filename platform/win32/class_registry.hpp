#pragma once
// The automation classes registered for this user: a folder (named by `classes_dir_variable`,
// mode 0700, owned by the user) holding one file per class, named by its class id in registry
// text ("{B8F2...}"), whose lines are the command line of the program that serves the class.
// A folder or an entry that another user could change names no class: what it says would be run.
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/guid.hpp"

namespace platform {

inline constexpr const char* classes_dir_variable = "PLATFORM_CLASSES_DIR";

// The command line (program first) of the server registered for `clsid`; none when the class is
// not registered.
std::optional<std::vector<std::string>> registered_server(const Guid& clsid);

// Registers `command` as the server of `clsid` in `dir`, making the folder (mode 0700) when it
// is missing. True on success.
bool register_server(const std::string& dir, const Guid& clsid, const std::vector<std::string>& command);

}  // namespace platform
