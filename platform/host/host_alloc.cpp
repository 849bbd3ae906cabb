// The tagged allocator: every live block is in the session's ledger with its source and tag.
#include <cstdlib>
#include <cstring>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

void* _k_calloc(size_t count, size_t size, const char* source, int line, const char* tag) {
  if (host::should_fail("_k_calloc")) return nullptr;
  if (size && count > SIZE_MAX / size) return nullptr;
  void* block = std::calloc(count ? count : 1, size ? size : 1);
  if (block)
    host::session().live_blocks[block] = {count * size, source ? source : "", tag ? tag : "", line};
  return block;
}

void* _k_realloc(void* block, size_t size, const char* source, int line, const char* tag) {
  auto& ledger = host::session().live_blocks;
  if (block && !ledger.count(block)) kemo_assert_failed_in_line(source ? source : "_k_realloc", line);
  if (host::should_fail("_k_realloc")) return nullptr;  // the old block stays valid
  host::LiveBlock previous;
  if (block) {
    previous = ledger[block];
    ledger.erase(block);
  }
  void* moved = std::realloc(block, size ? size : 1);
  if (!moved) {
    if (block) ledger[block] = previous;
    return nullptr;
  }
  ledger[moved] = {size, source ? source : "", tag ? tag : "", line};
  return moved;
}

void _k_free(void* block, const char* source, int line, const char*) {
  if (!block) return;
  auto& ledger = host::session().live_blocks;
  auto it = ledger.find(block);
  // A block the host did not hand out (or one freed twice) is a fault of the caller.
  if (it == ledger.end()) kemo_assert_failed_in_line(source ? source : "_k_free", line);
  ledger.erase(it);
  std::free(block);
}
