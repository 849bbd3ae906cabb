/*
 * Uses localtime_r, which fills the caller's own struct, not shared storage.
 */
#include "postproc/post_host.hpp"

namespace post {

std::tm system_local_time() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace post
