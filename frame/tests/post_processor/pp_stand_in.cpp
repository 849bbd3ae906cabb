// A post-processor library for the frame's binding tests: it records every call in the host's
// log, so a test can see what the extension called and in which order.
#include <string>

#include "platform/host/list.hpp"
#include "platform/host/host_session.hpp"

#define PP_EXPORT extern "C" __attribute__((visibility("default")))

PP_EXPORT int16_t PPInit() {
  host::log_line("PPInit");
  return 1;
}

PP_EXPORT int16_t PPExecMenu(int cmd) {
  std::string line = "PPExecMenu ";
  line += std::to_string(cmd);
  host::log_line(line);
  return 1;
}

PP_EXPORT int PPSetMachining(List<uint32_t>* ids) {
  std::string line = "PPSetMachining";
  for (uint32_t p = 1; ids && p < ids->len; ++p)
    if (const uint32_t* id = ids->get(p)) {
      line += ' ';
      line += std::to_string(*id);
    }
  host::log_line(line);
  return 1;
}

#ifndef PP_WITHOUT_MENU_BASE
PP_EXPORT int16_t PPSetMenuBaseCmd(int base) {
  std::string line = "PPSetMenuBaseCmd ";
  line += std::to_string(base);
  host::log_line(line);
  return 1;
}
#endif
