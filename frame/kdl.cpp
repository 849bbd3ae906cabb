/*
 * Binds a caller's table of slots to a library, all or nothing: kdl_load makes a zeroed instance,
 * loads the library into it and fills the slots in table order, and its failures leave through one
 * helper that empties the slots and drops the instance. A loaded instance then serves single
 * lookups until kdl_free releases the library and then the record that holds its handle.
 */
#include "frame/kdl.hpp"

#include <cstring>

#include "platform/host/host_api.hpp"
#include "platform/win32/dynlib.hpp"

namespace {

void clear_slots(const KdlBinding* table) {
  for (const KdlBinding* b = table; b && b->name && b->name[0]; ++b) *b->slot = nullptr;
}

int16_t fail(const KdlBinding* table, KdlInstance* instance, int16_t result) {
  clear_slots(table);
  _k_free(instance, "KDL", __LINE__, "KDL INSTANCE");
  return result;
}

}  // namespace

int16_t kdl_load(const char16_t* name, const KdlBinding* table, KdlInstance** out) {
  auto* instance = static_cast<KdlInstance*>(_k_calloc(1, sizeof(KdlInstance), "KDL", __LINE__, "KDL INSTANCE"));
  if (!instance) {
    clear_slots(table);
    return kdl_load_failed;
  }
  std::u16string upper(name ? name : u"");
  struprkemo(upper.data());
  // The test works on a copy, so the loader below still gets the name as the caller passed it.
  if (upper == u"EMBEDDED") return fail(table, instance, kdl_embedded);
  char narrow[256];
  unicode_to_ascii(name, narrow, sizeof narrow);
  instance->module = platform::load_library(narrow);
  if (!instance->module) return fail(table, instance, kdl_load_failed);
  for (const KdlBinding* b = table; b && b->name && b->name[0]; ++b) {
    *b->slot = platform::find_entry(instance->module, b->name);
    // Slots bound before the missing entry point into the library released here, so fail has to
    // clear those too, not just this one.
    if (!*b->slot) {
      platform::free_library(instance->module);
      return fail(table, instance, kdl_entry_missing);
    }
  }
  if (out) *out = instance;
  return kdl_loaded;
}

int kdl_get_proc(KdlInstance* instance, const char* entry, void** address) {
  void* found = instance ? platform::find_entry(instance->module, entry) : nullptr;
  if (address) *address = found;
  return found ? 0 : 2;
}

void kdl_free(KdlInstance* instance) {
  if (!instance) return;
  platform::free_library(instance->module);
  _k_free(instance, "KDL", __LINE__, "KDL INSTANCE");
}
