/*
 * Wraps the system loader behind an opaque handle that load_library allocates and free_library
 * closes and deletes.
 */
#include "platform/win32/dynlib.hpp"

#include <dlfcn.h>

namespace platform {

struct Library {
  void* handle;
};

Library* load_library(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "empty library path";
    return nullptr;
  }
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // Undefined symbols make the load fail here instead of at a later call, and the library's own
  // symbols stay out of the lookup of libraries loaded afterwards.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) {
      const char* why = dlerror();
      *error = why ? why : "cannot load " + file;
    }
    return nullptr;
  }
  return new Library{handle};
}

void* find_entry(Library* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library->handle, name);
}

void free_library(Library* library) {
  if (!library) return;
  dlclose(library->handle);
  delete library;
}

}  // namespace platform
