/*
 * Clears the two override capabilities from the calling thread's effective set with direct capget
 * and capset calls; the destructor restores the saved words only if the constructor's change
 * succeeded.
 */
#include "common/tests/support/file_permissions.hpp"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool read_caps(__user_cap_data_struct data[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool write_caps(__user_cap_data_struct data[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

constexpr unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

}  // namespace

FilePermissionsChecked::FilePermissionsChecked() {
  __user_cap_data_struct data[2] = {};
  if (!read_caps(data) || !(data[0].effective & overrides)) return;
  effective_[0] = data[0].effective;
  effective_[1] = data[1].effective;
  // Only the effective set is reduced. The permitted set keeps both capabilities, which is what
  // lets the destructor raise them again.
  data[0].effective &= ~overrides;
  changed_ = write_caps(data);
}

FilePermissionsChecked::~FilePermissionsChecked() {
  __user_cap_data_struct data[2] = {};
  if (!changed_ || !read_caps(data)) return;
  data[0].effective = effective_[0];
  data[1].effective = effective_[1];
  write_caps(data);
}
