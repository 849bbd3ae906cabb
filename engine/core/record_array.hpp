#pragma once
// A growable array of record pointers in system memory: the model's lists, which are appended to
// while the model is built and read by index afterwards, at 8 bytes an entry.
#include <cstdint>
#include <cstring>

#include "engine/core/system_memory.hpp"

// The room an array of `capacity` entries grows by when it is full.
constexpr std::int32_t kez_record_array_growth(std::int32_t capacity) { return capacity < 4 ? 4 - capacity : capacity; }

template <class T>
struct kez_record_array {
  T** items = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;

  T* at(int i) const { return items[i]; }
  // Appends; the room doubles when it is full.
  void append(T* item) {
    if (count == capacity) {
      if (capacity > INT32_MAX / 2) kez_fatal("engine: record array too long");
      reserve(capacity + kez_record_array_growth(capacity));
    }
    items[count++] = item;
  }
  // The last item, taken out; null when empty.
  T* pop() { return count > 0 ? items[--count] : nullptr; }
  // Room for exactly the items held (none frees the room).
  void fit() {
    if (count == 0) {
      release();
    } else if (count < capacity) {
      reserve(count);
    }
  }
  void release() {
    kez_system_free(items);
    items = nullptr;
    count = capacity = 0;
  }

 private:
  void reserve(std::int32_t room) {
    auto* grown = static_cast<T**>(kez_system_alloc(sizeof(T*) * static_cast<std::size_t>(room)));
    if (count > 0) std::memcpy(grown, items, sizeof(T*) * static_cast<std::size_t>(count));
    kez_system_free(items);
    items = grown;
    capacity = room;
  }
};
