/*
 * Turns a failed check into a HostAssertion whose message is built once, at construction.
 */
#include "platform/host/kemo_assert.hpp"

// text_ reads file_ after file was moved from, so file_ must stay declared before it.
HostAssertion::HostAssertion(std::string file, int line)
    : file_(std::move(file)), line_(line), text_("assertion failed in " + file_ + " line " + std::to_string(line)) {}

void kemo_assert_failed_in_line(const char* file, int line) {
  throw HostAssertion(file ? file : "", line);
}
