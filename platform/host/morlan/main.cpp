// The host program: loads the machining extension and reports its entry points.
#include <dlfcn.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string self = argv[0];
  std::string dir = self.substr(0, self.find_last_of('/') + 1);
  std::string library = argc > 1 ? argv[1] : dir + "libCarvex.so";
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "morlan: cannot load %s: %s\n", library.c_str(), dlerror());
    return 1;
  }
  const char* entries[] = {"KcExtStartUp", "KcExtSetHelpFile", "KcExtInitData",
                           "KcExtExec",    "KcExtMenuExec",    "KcExtFreeData"};
  for (const char* name : entries)
    std::printf("%-16s %s\n", name, dlsym(handle, name) ? "present" : "missing");
  dlclose(handle);
  return 0;
}
