// A small extension for the host's smoke test: it exports the six entry points and answers a
// few menu commands with the host's dialogs, status lines, drawing, escape poll and (for a
// failure) an error box.
#include <cstring>
#include <stdexcept>

#include "common/checked_format.hpp"
#include "platform/host/host_api.hpp"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void copy(char16_t* out, const char16_t* text) {
  while ((*out++ = *text++)) {
  }
}

}  // namespace

EXPORT int KcExtStartUp(char16_t* names, char16_t* home) {
  copy(names, u"Sample.mnu");
  copy(names + 255, u"Sample.dat");
  home[0] = 0;
  return 1;
}

EXPORT void KcExtSetHelpFile(char16_t* path) {
  if (path) copy(path, u"SAMPLE.HLP");
}

EXPORT int16_t KcExtInitData() { return 1; }

EXPORT int KcExtExec() { return 1; }

EXPORT int16_t KcExtMenuExec(int cmd) {
  try {
    if (cmd == 1) {  // a dialog, then a status line with what was typed
      double value = 1.0;
      KuiWidget* root = kui_create_column(nullptr, 32);
      kui_create_double_field(root, u"Value", &value, 10);
      if (kui_manage_dialog(root, 264, u"Sample") == 1)
        sb_draw_text(0, host::from_utf8(checked_string("Value %g", {value})).c_str());
    } else if (cmd == 2) {  // a square in the machining list
      List<K_POINT> points(4);
      for (K_POINT p : {K_POINT{0, 0, 0}, K_POINT{0.01, 0, 0}, K_POINT{0.01, 0.01, 0}, K_POINT{0, 0.01, 0}})
        points.append(p);
      Polyline square;
      square.create(&points, true);
      K_ELEMENT element;
      K_ATTRIBUTE attribute;
      init_attribute(&attribute, 20);
      cl_draw_polyline(cad_cfg.machining_list, &element, &attribute, &square);
    } else if (cmd == 3) {  // polls the escape key until it is pressed
      int polls = 1;
      while (!kui_check_escape() && polls < 100) ++polls;
      sb_draw_text(0, host::from_utf8(checked_string("escape at poll %d", {polls})).c_str());
    } else if (cmd == 4) {
      throw std::runtime_error("command failed");
    }
  } catch (...) {
    kui_message_box(u"Sample", 130, u"An error occurred");
  }
  return 0;
}

EXPORT void KcExtFreeData() {}
