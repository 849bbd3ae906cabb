#pragma once
// The links of the pools' free lists: while an element is free its first word holds the next free
// element. Under AddressSanitizer free elements are poisoned; reading or writing a link opens the
// first word for the access and closes it again.
#include <cstddef>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KEZ_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KEZ_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KEZ_POISON(address, size) ((void)(address), (void)(size))
#define KEZ_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

// The link of a free element (poisoned or not; it stays as it was).
inline void* pool_next_free(void* element, int element_size) {
  KEZ_UNPOISON(element, sizeof(void*));
  void* next;
  std::memcpy(&next, element, sizeof next);
  KEZ_POISON(element, static_cast<std::size_t>(element_size));
  return next;
}

// Makes `element` free, linked to `next`, and poisons it.
inline void pool_link_free(void* element, void* next, int element_size) {
  KEZ_UNPOISON(element, sizeof(void*));
  std::memcpy(element, &next, sizeof next);
  KEZ_POISON(element, static_cast<std::size_t>(element_size));
}
