#pragma once
// PostLink: the binding of the post-processor library and one call-through per entry point,
// each doing nothing while the library is not bound.
#include <cstdint>

#include "platform/host/list.hpp"
#include "frame/kdl.hpp"

// File name of the post-processor library in its directory.
inline constexpr char16_t post_processor_file[] = u"PPCARVX.DLL";

class PostLink {
 public:
  using InitEntry = int16_t (*)();
  using ExecMenuEntry = int16_t (*)(int);
  using SetMachiningEntry = int (*)(List<uint32_t>*);
  using SetMenuBaseEntry = int16_t (*)(int);

  // Binds dir + "/PPCARVX.DLL". Returns the new loaded flag.
  int16_t load_post_processor(const char16_t* dir);
  void init();
  void exec_menu(int cmd);
  // The list stays the caller's; the post-processor copies it.
  void set_machining(List<uint32_t>* ids);
  void set_menu_base_cmd(int base);
  bool loaded() const { return loaded_ != 0; }

 private:
  InitEntry init_ = nullptr;
  ExecMenuEntry exec_menu_ = nullptr;
  SetMachiningEntry set_machining_ = nullptr;
  SetMenuBaseEntry set_menu_base_cmd_ = nullptr;
  KdlBinding table_[5] = {{"PPInit", reinterpret_cast<void**>(&init_)},
                          {"PPExecMenu", reinterpret_cast<void**>(&exec_menu_)},
                          {"PPSetMachining", reinterpret_cast<void**>(&set_machining_)},
                          {"PPSetMenuBaseCmd", reinterpret_cast<void**>(&set_menu_base_cmd_)},
                          {"", nullptr}};
  KdlInstance* instance_ = nullptr;
  int16_t loaded_ = 0;
};

extern PostLink post_link;
