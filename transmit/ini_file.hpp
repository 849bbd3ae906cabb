#pragma once
// Reader of "key=value" settings under "[SECTION]" lines. The file is only read: a missing one is
// created empty, an existing one is never written or truncated.
#include "transmit/stringa.hpp"
#include "transmit/text_file.hpp"

namespace transmit {

class IniFile {
 public:
  static constexpr int max_line = 199;  // longer lines are read in pieces

  IniFile() = default;
  explicit IniFile(const char* path) { Open(path); }
  ~IniFile() { Close(); }
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Opens for reading; a missing file is created empty first. Neither possible: an assertion.
  bool Open(const char* path);
  bool IsOpen() const { return file_.IsOpen(); }
  void Close();

  // The value of `key` in the first section named `section` (names compared exactly): the text after
  // the first "=" of its line. False when the section or the key is not there.
  bool Lookup(const char* section, const char* key, Stringa& value);

 private:
  TextFile file_;
};

}  // namespace transmit
