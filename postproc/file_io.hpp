#pragma once
// Whole writes and bounded reads on open files, retried until done.
#include <cstddef>
#include <string>
#include <string_view>

namespace post {

// Writes all of `data` to `fd`; false on a write error.
bool write_all(int fd, std::string_view data);

// Reads up to `max` bytes from `fd` into `out`; false on a read error.
bool read_up_to(int fd, size_t max, std::string& out);

}  // namespace post
