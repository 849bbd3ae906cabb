/*
 * Maps four switch names to members of the engine's parameter object and reads or writes them
 * there, so no second copy can go stale. Every named access goes through find(), and for an
 * unknown or null name the getters return 0 and the setter does nothing.
 */
#include "pocket/pkt_params.hpp"

#include <cstring>

#include "engine/core/engine_parameters.hpp"

namespace {

struct library_switch {
  const char* name;
  kez_param kez_engine_parameters::*member;
  int fallback;
};

// Members are held as pointers to member, so the parameter object is fetched from kez_params() at
// each use and not during static initialisation.
const library_switch switches[] = {
    {"remove_rev_arc", &kez_engine_parameters::remove_rev_arc, 1},
    {"insert_arc", &kez_engine_parameters::insert_arc, 0},
    {"new_assembly_method", &kez_engine_parameters::new_assembly_method, 1},
    {"write_txt_files", &kez_engine_parameters::write_txt_files, 0},
};

kez_param* find(const char* name) {
  if (!name) return nullptr;
  for (const auto& s : switches)
    if (std::strcmp(s.name, name) == 0) return &(kez_params().*s.member);
  return nullptr;
}

}  // namespace

int pkt_param_get_flag(const char* name) {
  const kez_param* p = find(name);
  return p ? kez_param_get_flag(*p) : 0;
}

int pkt_param_get_int(const char* name) {
  const kez_param* p = find(name);
  return p ? kez_param_get_int(*p) : 0;
}

void pkt_param_set_int(const char* name, int value) {
  if (kez_param* p = find(name)) kez_param_set_int(p, value);
}

void pkt_param_reset_defaults() {
  for (const auto& s : switches) kez_param_set_int(&(kez_params().*s.member), s.fallback);
}
