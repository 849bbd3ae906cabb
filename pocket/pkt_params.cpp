#include "pocket/pkt_params.hpp"

#include <cstring>

namespace {

struct switch_value {
  const char* name;
  int fallback;
  int value;
};

switch_value switches[] = {
    {"remove_rev_arc", 1, 1},
    {"insert_arc", 0, 0},
    {"new_assembly_method", 1, 1},
    {"write_txt_files", 0, 0},
};

switch_value* find(const char* name) {
  if (!name) return nullptr;
  for (auto& s : switches)
    if (std::strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

}  // namespace

int pkt_param_get_int(const char* name) {
  const switch_value* s = find(name);
  return s ? s->value : 0;
}

int pkt_param_get_flag(const char* name) { return pkt_param_get_int(name) == 1 ? 1 : 0; }

void pkt_param_set_int(const char* name, int value) {
  if (switch_value* s = find(name)) s->value = value;
}

void pkt_param_reset_defaults() {
  for (auto& s : switches) s.value = s.fallback;
}
