#pragma once
// The worker's one way to read and write files. Text as the worker's platform wrote it: lines
// end with CR LF on writing; on reading a CR LF or LF ends a line and the byte 0x1A ends the
// file. Bytes go through as they stand. Files are never inherited by programs the worker starts.
#include <cstddef>
#include <cstdio>
#include <string>

#include "transmit/stringa.hpp"

namespace transmit {

// Reads text lines from an open file: the next line of at most `max_chars` characters, without
// its line end (a CR before the end of the file counts as one too); a longer line comes in pieces,
// and `whole` (when given) tells whether the piece ends its line. False at the end of the file or
// at a 0x1A byte.
class TextLineReader {
 public:
  explicit TextLineReader(std::FILE* f = nullptr) : file_(f) {}
  void Reset(std::FILE* f) {
    file_ = f;
    held_ = 0;
    ended_ = false;
  }
  bool Next(int max_chars, std::string& line, bool* whole = nullptr);

 private:
  int Get();
  void Unget(int c) { ahead_[held_++] = c; }

  std::FILE* file_;
  int ahead_[2] = {0, 0};
  int held_ = 0;
  bool ended_ = false;
};

class TextFile {
 public:
  enum Mode {
    read,                  // an existing file
    read_creating,         // made empty first when missing; an existing one is never truncated
    write,                 // created, or truncated
    write_refusing_links,  // as write, but a link at the name is refused (names from outside)
    append,                // created when missing; writes go to its end
  };
  static constexpr int max_line = 1023;

  TextFile() = default;
  TextFile(const char* name, Mode mode) { Open(name, mode); }
  ~TextFile() { Close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens as `mode` says. False, and Failed(), when it does not open.
  bool Open(const char* name, Mode mode);
  bool Reopen(Mode mode) { return Open(name_.c_str(), mode); }
  void Close();
  bool Failed() const { return failed_; }
  // True when reading or writing hit an error of the system (not the end of the file).
  bool IoError() const { return file_ && std::ferror(file_); }
  bool IsOpen() const { return file_ != nullptr; }

  // The next line (at most 1023 characters), optionally without its leading blanks; false at the
  // end. `whole` (when given) is false for a piece of a longer line that goes on in the next one.
  bool ReadLine(Stringa& line, bool skip_blanks = false, bool* whole = nullptr);
  // The next line or piece of at most `max_chars` characters (see TextLineReader).
  bool ReadPiece(int max_chars, std::string& line, bool* whole = nullptr);
  // Up to `size` bytes as they stand into `into`; the number read (0 at the end or on an error).
  std::size_t ReadBytes(void* into, std::size_t size);
  // Back to the first byte, for reading the file again.
  void Rewind();

  // `text` with every LF written as CR LF.
  bool Write(std::string_view text);
  bool WriteLine(std::string_view text);
  bool WriteNewline() { return Write("\n"); }
  // `bytes` as they stand.
  bool WriteBytes(std::string_view bytes);
  // Closes the file; true when it was open and everything written reached it.
  bool Finish();

 private:
  bool Reading() const { return mode_ == read || mode_ == read_creating; }

  std::FILE* file_ = nullptr;
  TextLineReader reader_;
  bool failed_ = true;
  Mode mode_ = read;
  std::string name_;
};

// Collects characters into a buffer of `size`; a full buffer is written as text without a newline.
class LineWriter {
 public:
  LineWriter(TextFile& file, int size) : file_(file), size_(size < 1 ? 1 : size) { buffer_.reserve(size_); }
  void Put(char c);
  // Writes what is held as a line (nothing when empty).
  void Flush();
  // Drops what is held.
  void Clear() { buffer_.clear(); }
  const std::string& Current() const { return buffer_; }

 private:
  TextFile& file_;
  size_t size_;
  std::string buffer_;
};

}  // namespace transmit
