#pragma once
// The file "POST." that the outside editor works on. It lives in a folder of its own (mode 0700,
// made new in the temporary folder) and is created new there, so no other file or link can stand
// in for it.
#include <string>
#include <string_view>

namespace post {

class EditFile {
 public:
  // Makes the folder and the file holding `text`. False (nothing left behind) when either cannot
  // be made or written.
  bool create(std::string_view text);
  const std::string& path() const { return path_; }
  // Reads at most `max` bytes; `whole` tells whether that was all of the file. False when the
  // file cannot be read.
  bool read(std::string& text, size_t max, bool& whole) const;
  // Deletes the file and its folder.
  void remove();

 private:
  std::string folder_, path_;
};

}  // namespace post
