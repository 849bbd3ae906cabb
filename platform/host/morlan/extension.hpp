#pragma once
// The six entry points of an extension library, bound by name.
#include <cstdint>
#include <string>

namespace morlan {

struct Extension {
  void* handle = nullptr;
  int (*start_up)(char16_t* names, char16_t* home) = nullptr;
  void (*set_help_file)(char16_t* path) = nullptr;
  int16_t (*init_data)() = nullptr;
  int (*exec)() = nullptr;
  int16_t (*menu_exec)(int cmd) = nullptr;
  void (*free_data)() = nullptr;
};

// Loads the library at `path` (a path, never a search by name) and binds all six entry points.
// Returns false with `error` set when the library or an entry point is missing.
bool load_extension(const std::string& path, Extension& out, std::string& error);

}  // namespace morlan
