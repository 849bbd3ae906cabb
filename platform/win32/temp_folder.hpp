#pragma once
// The system's folder for temporary files, and private folders made inside it.
#include <string>
#include <string_view>

namespace platform {

// TMPDIR when it is set, else "/tmp".
std::string temp_folder();

// A new folder of mode 0700 named `prefix` and six random characters inside the temporary
// folder; "" when it cannot be made.
std::string make_private_folder(std::string_view prefix);

}  // namespace platform
