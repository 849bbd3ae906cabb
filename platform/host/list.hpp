#pragma once
// List: a growable array of plain records with one in-use flag per element, shared by the
// extension, the post-processor and the host. Positions are 1-based: position p (1 <= p < len)
// is element p - 1 and holds an item when its flag is set. The layout (items, used, grow,
// capacity, len) is part of the host interface.
//
// `capacity` follows the host's rule (it grows by `grow`, or straight to the position set), but
// the arrays behind it grow geometrically: `room` elements are allocated, room >= capacity, so a
// list filled one item at a time is copied a logarithmic number of times instead of once per step.
// Flags from `capacity` to `room` are always clear.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/host/kemo_assert.hpp"

// The general-purpose allocator behind a list; tests substitute one that fails on demand.
struct ListHeap {
  static void* allocate(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
  static void release(void* block) { std::free(block); }
};

template <class T, class Heap = ListHeap>
class List {
  static_assert(std::is_trivially_copyable_v<T>, "List items are copied bytewise");

 public:
  T* items = nullptr;
  unsigned char* used = nullptr;
  uint32_t grow = 0;
  uint32_t capacity = 0;
  uint32_t len = 1;
  uint32_t room = 0;  // elements the two arrays hold; code that sets the arrays sets it too

  // A list of room for n items that grows by n. Failed allocations leave capacity 0.
  explicit List(uint32_t n) : grow(n) {
    items = static_cast<T*>(Heap::allocate(sizeof(T) * std::size_t(n)));
    used = static_cast<unsigned char*>(Heap::allocate(n));
    if (!items || !used) {
      release_arrays();
      return;
    }
    std::memset(used, 0, n);
    capacity = room = n;
  }

  List(const List& other) : List(0) { assign(other); }
  List& operator=(const List& other) {
    assign(other);
    return *this;
  }
  ~List() { release_arrays(); }

  // True when p names a position of the list (its flag is not consulted).
  bool valid(uint32_t p) const { return p != 0 && p < len; }

  // The item at p, or null when p is not valid or holds no item.
  T* get(uint32_t p) { return valid(p) && used[p - 1] ? &items[p - 1] : nullptr; }
  const T* get(uint32_t p) const { return valid(p) && used[p - 1] ? &items[p - 1] : nullptr; }

  // Number of positions (used or not).
  uint32_t positions() const { return len - 1; }

  // Stores item at p, growing the arrays when needed. Returns false and leaves the list as it
  // was when p is 0 or the arrays cannot grow.
  bool set(uint32_t p, const T& item) {
    if (p == 0) return false;
    if (p - 1 >= capacity && !grow_to(p)) return false;
    std::memcpy(static_cast<void*>(&items[p - 1]), &item, sizeof(T));
    used[p - 1] = 1;
    if (len - 1 < p) len = p + 1;
    return true;
  }

  bool append(const T& item) { return set(len, item); }

  // Drops every item; the arrays are kept.
  void clear() {
    if (used) std::memset(used, 0, capacity);
    len = 1;
  }

  // Becomes a copy of other: same capacity, grow, length and flags. A failed allocation is the
  // host's assertion (it does not return). Assigning a list to itself changes nothing.
  void assign(const List& other) {
    if (&other == this) return;
    release_arrays();
    capacity = other.capacity;
    grow = other.grow;
    len = other.len;
    items = static_cast<T*>(Heap::allocate(sizeof(T) * std::size_t(capacity)));
    if (!items) fail_assign(107);
    used = static_cast<unsigned char*>(Heap::allocate(capacity));
    if (!used) fail_assign(108);
    room = capacity;
    if (capacity) {
      std::memcpy(static_cast<void*>(items), other.items, sizeof(T) * std::size_t(capacity));
      std::memcpy(used, other.used, capacity);
    }
  }

 private:
  // The host's rule for the new capacity; the arrays are reallocated only when it passes `room`.
  bool grow_to(uint32_t p) {
    uint64_t wanted = uint64_t(capacity) + grow;
    if (wanted < p) wanted = p;
    if (wanted > UINT32_MAX) return false;
    const uint32_t next = uint32_t(wanted);
    if (next > room && !reallocate(next)) return false;
    capacity = next;
    return true;
  }

  // Arrays of at least `needed` elements, at least twice the room they replace.
  bool reallocate(uint32_t needed) {
    const uint64_t doubled = uint64_t(room) * 2;
    return take_arrays(doubled > needed && doubled <= UINT32_MAX ? uint32_t(doubled) : needed);
  }

  bool take_arrays(uint32_t size) {
    T* new_items = static_cast<T*>(Heap::allocate(sizeof(T) * std::size_t(size)));
    if (!new_items) return false;
    auto* new_used = static_cast<unsigned char*>(Heap::allocate(size));
    if (!new_used) {
      Heap::release(new_items);
      return false;
    }
    if (capacity) {
      std::memcpy(static_cast<void*>(new_items), items, sizeof(T) * std::size_t(capacity));
      std::memcpy(new_used, used, capacity);
    }
    std::memset(new_used + capacity, 0, size - capacity);
    release_arrays();
    items = new_items;
    used = new_used;
    room = size;
    return true;
  }

  [[noreturn]] void fail_assign(int line) {
    release_arrays();
    capacity = room = 0;
    len = 1;
    kemo_assert_failed_in_line("list", line);
  }

  void release_arrays() {
    if (items) Heap::release(items);
    if (used) Heap::release(used);
    items = nullptr;
    used = nullptr;
    room = 0;
  }
};
