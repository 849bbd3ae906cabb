/*
 * Turns LF lines in memory into CR LF text on disk and back, over stdio streams opened in binary
 * mode. Open fixes a TextFile's direction through its mode, and calls for the other direction
 * fail. Line reads go through a TextLineReader that may hold bytes already taken from the stream;
 * ReadBytes reads the stream directly and does not see them.
 */
#include "transmit/text_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace transmit {

namespace {

constexpr int end_of_file_byte = 0x1A;

int OpenFlags(TextFile::Mode mode) {
  switch (mode) {
    case TextFile::read: return O_RDONLY;
    case TextFile::read_creating: return O_RDONLY;
    case TextFile::write: return O_WRONLY | O_CREAT | O_TRUNC;
    case TextFile::write_refusing_links: return O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    case TextFile::append: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

const char* StreamMode(TextFile::Mode mode) {
  if (mode == TextFile::read || mode == TextFile::read_creating) return "rb";
  return mode == TextFile::append ? "ab" : "wb";
}

std::FILE* OpenStream(const char* name, TextFile::Mode mode) {
  int fd = ::open(name, OpenFlags(mode) | O_CLOEXEC, 0666);
  // Only a missing file is created. If another process makes it first, the exclusive open fails
  // and the second open reads that file.
  if (fd < 0 && mode == TextFile::read_creating && errno == ENOENT) {
    // Made exclusively, so a file that appears meanwhile is read as it is, never truncated.
    const int made = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made >= 0) ::close(made);
    fd = ::open(name, O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, StreamMode(mode));
  // fdopen takes over fd when it succeeds; otherwise it must be closed here.
  if (!f) ::close(fd);
  return f;
}

void WriteText(std::FILE* f, std::string_view text) {
  for (char c : text) {
    if (c == '\n') std::fputc('\r', f);
    std::fputc(c, f);
  }
}

}  // namespace

int TextLineReader::Get() {
  if (held_ > 0) return ahead_[--held_];
  if (ended_ || !file_) return EOF;
  int c = std::getc(file_);
  if (c == end_of_file_byte) c = EOF;
  // Latched, because bytes after a 0x1A are still in the stream and later calls must not read on
  // into them.
  if (c == EOF) ended_ = true;
  return c;
}

// With max_chars 3, "abcd" LF gives "abc" with whole false, then "d" with whole true; "abc" CR LF
// is one whole piece. An empty line returns true, and a CR before other bytes stays in the text.
bool TextLineReader::Next(int max_chars, std::string& line, bool* whole) {
  line.clear();
  int c = Get();
  if (c == EOF) return false;
  if (whole) *whole = true;
  for (;; c = Get()) {
    if (c == EOF || c == '\n') return true;
    if (c == '\r') {
      int next = Get();
      if (next == '\n' || next == EOF) return true;
      Unget(next);
    }
    line.push_back(static_cast<char>(c));
    if (static_cast<int>(line.size()) >= max_chars) {
      // A line end right after a full piece belongs to it.
      int next = Get();
      if (next == '\n' || next == EOF) return true;
      if (next == '\r') {
        int after = Get();
        if (after == '\n' || after == EOF) return true;
        // Pushed back in reverse order, so next is read again before after; ahead_ needs both its
        // places here.
        Unget(after);
      }
      Unget(next);
      if (whole) *whole = false;
      return true;
    }
  }
}

bool TextFile::Open(const char* name, Mode mode) {
  Close();
  name_ = name ? name : "";
  mode_ = mode;
  file_ = OpenStream(name_.c_str(), mode);
  reader_.Reset(file_);
  failed_ = file_ == nullptr;
  return !failed_;
}

void TextFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  reader_.Reset(nullptr);
}

bool TextFile::ReadLine(Stringa& line, bool skip_blanks, bool* whole) {
  std::string text;
  if (!ReadPiece(max_line, text, whole)) return false;
  size_t start = 0;
  // Blanks are skipped after the cut at max_line, so they count towards it, and a continuing piece
  // loses its leading blanks too.
  if (skip_blanks)
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  line = Stringa(std::string_view(text).substr(start));
  return true;
}

bool TextFile::ReadPiece(int max_chars, std::string& line, bool* whole) {
  line.clear();
  return file_ && Reading() && reader_.Next(max_chars, line, whole);
}

std::size_t TextFile::ReadBytes(void* into, std::size_t size) {
  return file_ && Reading() ? std::fread(into, 1, size, file_) : 0;
}

void TextFile::Rewind() {
  if (!file_) return;
  std::rewind(file_);
  reader_.Reset(file_);
}

bool TextFile::Write(std::string_view text) {
  if (!file_ || Reading()) return false;
  WriteText(file_, text);
  return !std::ferror(file_);
}

bool TextFile::WriteBytes(std::string_view bytes) {
  if (!file_ || Reading()) return false;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
  return !std::ferror(file_);
}

bool TextFile::Finish() {
  if (!file_) return false;
  // Taken before fclose, which ends the stream's life and can itself fail while writing out
  // buffered bytes.
  const bool written = !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  reader_.Reset(nullptr);
  return written && closed;
}

bool TextFile::WriteLine(std::string_view text) { return Write(text) && Write("\n"); }

void LineWriter::Put(char c) {
  buffer_.push_back(c);
  if (buffer_.size() >= size_) {
    // With size 4, the fourth character sends out "abcd"; the line goes on in the empty buffer.
    file_.Write(buffer_);
    buffer_.clear();
  }
}

void LineWriter::Flush() {
  if (buffer_.empty()) return;
  file_.WriteLine(buffer_);
  buffer_.clear();
}

}  // namespace transmit
