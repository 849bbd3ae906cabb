#pragma once
// KDL: loads a library by name and binds a table of its entry points.
#include <cstdint>

namespace platform {
struct Library;
}

struct KdlInstance {
  platform::Library* module;
};

// One entry of a binding table: the entry name and the slot that receives its address. The
// table ends with an entry whose name is empty.
struct KdlBinding {
  const char* name;
  void** slot;
};

inline constexpr int16_t kdl_loaded = 0, kdl_load_failed = 1, kdl_entry_missing = 2, kdl_embedded = 3;

// Loads library `name` and binds every entry of `table`. Results: 0 loaded and bound (the
// instance goes to `out`); 1 no memory or the library cannot be loaded; 2 an entry point is
// missing (the library is released again); 3 the name is "EMBEDDED" (nothing is loaded). On
// every failure all slots of the table are cleared.
int16_t kdl_load(const char16_t* name, const KdlBinding* table, KdlInstance** out);
// 0 and the address of `entry`, or 2 when the library has none.
int kdl_get_proc(KdlInstance* instance, const char* entry, void** address);
void kdl_free(KdlInstance* instance);
