#include "frame/post_link.hpp"

#include <unistd.h>

#include <string>

#include "platform/host/host_api.hpp"

int16_t PostLink::load_post_processor(const char16_t* dir) {
  std::u16string path(dir ? dir : u"");
  if (path.empty()) return loaded_ = 0;  // no directory configured: nothing to load by name
  // An absolute path, so that the loader never searches and the library does not depend on a
  // later change of the current folder.
  if (path[0] != u'/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return loaded_ = 0;
    path = host::from_utf8(cwd) + u"/" + path;
  }
  char16_t joined[512];
  if (!build_directory(path.c_str(), post_processor_file, joined, 512)) return loaded_ = 0;
  loaded_ = kdl_load(joined, table_, &instance_) == kdl_loaded ? 1 : 0;
  return loaded_;
}

void PostLink::init() {
  if (loaded_) init_();
}

void PostLink::exec_menu(int cmd) {
  if (loaded_) exec_menu_(cmd);
}

void PostLink::set_machining(List<uint32_t>* ids) {
  if (loaded_) set_machining_(ids);
}

void PostLink::set_menu_base_cmd(int base) {
  if (loaded_) set_menu_base_cmd_(base);
}
