#pragma once
// Runs work on a thread whose call stack is small, for tests that a long walk (thousands of
// rings) keeps its work off the call stack: the recursive form would need a frame per ring.
#include <cstddef>
#include <functional>

// true when the thread ran (the work finished) with a stack of the given size.
bool run_on_small_stack(const std::function<void()>& work, std::size_t stack_bytes = 512 * 1024);
