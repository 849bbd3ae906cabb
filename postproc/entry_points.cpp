// The library's four exported entry points over its one state. Loading the library computes its
// folder; unloading frees the message table and the listing this process wrote.
#include <dlfcn.h>

#include <cstdint>

#include "platform/host/list.hpp"
#include "platform/host/outside_programs.hpp"
#include "postproc/kui_post_host.hpp"
#include "postproc/post_library.hpp"

#define PP_EXPORT extern "C" __attribute__((visibility("default")))

PP_EXPORT int16_t PPInit();

namespace {

struct LoadedLibrary {
  post::PostLibrary lib;
  post::KuiPostHost host;
  host::HostLauncher launcher;

  LoadedLibrary() {
    lib.pp.host = &host;
    lib.launcher = &launcher;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PPInit), &info) && info.dli_fname) post::load_library(lib, info.dli_fname);
  }
  ~LoadedLibrary() { post::unload_library(lib); }
};

LoadedLibrary loaded;

}  // namespace

PP_EXPORT int16_t PPInit() { return post::init_library(loaded.lib); }

PP_EXPORT int16_t PPSetMenuBaseCmd(int base) { return post::set_menu_base(loaded.lib, base); }

PP_EXPORT int PPSetMachining(List<uint32_t>* ids) { return post::set_machining(loaded.lib, ids); }

PP_EXPORT int16_t PPExecMenu(int cmd) { return post::exec_menu(loaded.lib, cmd); }
