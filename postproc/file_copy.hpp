#pragma once
// Copying a machine file to a new name.
#include <string>

namespace post {

enum class CopyResult { copied, same_file, failed };

// Copies `source` to `target`. The bytes go to a new file beside the target that then replaces
// it, so a copy that fails leaves the target as it was. Source and target naming one file is
// `same_file` and copies nothing.
CopyResult copy_file_whole(const std::string& source, const std::string& target);

}  // namespace post
