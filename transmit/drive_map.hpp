#pragma once
// Paths as the machine control and the settings write them ("C:\NC\P1.NC", "\\..\..") made native:
// a drive prefix "X:" becomes the folder that the environment's VELDO_DRIVE_X names, and every "\"
// the native separator.
#include <string>
#include <string_view>

namespace transmit {

// The native form of `path`; "" when it starts with a drive letter that has no folder.
std::string SystemToNative(std::string_view path);

// True when `path` starts with a drive letter and a colon.
bool HasDrivePrefix(std::string_view path);

}  // namespace transmit
