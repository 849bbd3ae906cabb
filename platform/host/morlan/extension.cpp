/*
 * Opens an extension library and binds its entry points by name, all or none: a failure closes the
 * handle and leaves the Extension empty.
 */
#include "platform/host/morlan/extension.hpp"

#include <dlfcn.h>

namespace morlan {

bool load_extension(const std::string& path, Extension& out, std::string& error) {
  // A name without '/' would make the loader search its paths; the host loads what it was given.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  out = Extension{};
  // RTLD_NOW makes an unresolved symbol fail here instead of during a later call into the
  // extension.
  out.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!out.handle) {
    // Reading dlerror clears the message, so it is fetched once and kept.
    const char* why = dlerror();
    error = "cannot load " + file + ": " + (why ? why : "unknown error");
    return false;
  }
  struct {
    const char* name;
    void** slot;
  } entries[] = {
      {"KcExtStartUp", reinterpret_cast<void**>(&out.start_up)},
      {"KcExtSetHelpFile", reinterpret_cast<void**>(&out.set_help_file)},
      {"KcExtInitData", reinterpret_cast<void**>(&out.init_data)},
      {"KcExtExec", reinterpret_cast<void**>(&out.exec)},
      {"KcExtMenuExec", reinterpret_cast<void**>(&out.menu_exec)},
      {"KcExtFreeData", reinterpret_cast<void**>(&out.free_data)},
  };
  // The slots view function pointers of different types as void*, so one loop can fill them all.
  for (auto& e : entries) {
    *e.slot = dlsym(out.handle, e.name);
    if (!*e.slot) {
      error = file + " lacks the entry point " + e.name;
      dlclose(out.handle);
      // Pointers bound before the missing one would lead into a closed library.
      out = Extension{};
      return false;
    }
  }
  return true;
}

}  // namespace morlan
