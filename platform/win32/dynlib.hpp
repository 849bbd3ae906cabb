#pragma once
// Loading shared libraries by path and finding their entry points.
#include <string>

namespace platform {

struct Library;

// Loads the library at `path`. Only a path is loaded, never a name looked up in the loader's
// search paths: a `path` without '/' is taken relative to the current folder. Null on failure,
// with the loader's reason in `error` when given.
Library* load_library(const std::string& path, std::string* error = nullptr);
// The address of entry point `name`, or null.
void* find_entry(Library* library, const char* name);
void free_library(Library* library);

}  // namespace platform
