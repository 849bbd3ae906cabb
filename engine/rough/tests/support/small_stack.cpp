/*
 * Hands the work to a new thread by address and waits for it to end.
 */
#include "engine/rough/tests/support/small_stack.hpp"

#include <pthread.h>

namespace {

void* run(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

bool run_on_small_stack(const std::function<void()>& work, std::size_t stack_bytes) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread;
  const bool started =
      pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)) == 0;
  // Joining before the return keeps the caller's function object alive for as long as the thread
  // uses it.
  if (started) pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  return started;
}
