#pragma once
// General-purpose memory of the engine: the pool blocks, parameter names and value nodes.
// The engine never hands out null: when the system cannot supply memory the process ends.
#include <cstddef>

// Returns `size` bytes from the system allocator; ends the process when there are none.
void* kez_system_alloc(std::size_t size);

// `size` bytes aligned to `alignment` (a power of two that divides size); ends the process when
// there are none. Given back with kez_system_free.
void* kez_system_alloc_aligned(std::size_t alignment, std::size_t size);

// Gives memory of kez_system_alloc back (null is allowed).
void kez_system_free(void* memory);

// Writes `what` to the standard error stream and ends the process. Used for broken invariants
// that no caller could recover from (exhausted memory, a record bigger than its pool element).
[[noreturn]] void kez_fatal(const char* what);
