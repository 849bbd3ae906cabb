#pragma once
// The stand-in's machining database: elements with ids and parents holding deep copies of
// operations, machinings and tools, the toolpath of each operation, and visibility.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/host/host_records.hpp"

namespace host {

struct StoredElement {
  uint32_t id = 0;
  uint32_t parent = 0;
  K_MACH_ELEM element;
  std::unique_ptr<List<K_GOTO>> toolpath;  // operations (kind 22) only
  bool visible = true;                     // machinings: toolpath shown
};

struct Database {
  uint32_t next_id = 1;
  std::map<uint32_t, std::unique_ptr<StoredElement>> elements;

  StoredElement* find(uint32_t id) const {
    auto it = elements.find(id);
    return it == elements.end() ? nullptr : it->second.get();
  }
  void clear() {
    elements.clear();
    next_id = 1;
  }
};

}  // namespace host
