#include "transmit/text_file.hpp"

namespace transmit {

static constexpr int end_of_file_byte = 0x1A;

int TextLineReader::Get() {
  if (held_ > 0) return ahead_[--held_];
  if (ended_ || !file_) return EOF;
  int c = std::getc(file_);
  if (c == end_of_file_byte) c = EOF;
  if (c == EOF) ended_ = true;
  return c;
}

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
        Unget(after);
      }
      Unget(next);
      if (whole) *whole = false;
      return true;
    }
  }
}

void WriteText(std::FILE* f, std::string_view text) {
  for (char c : text) {
    if (c == '\n') std::fputc('\r', f);
    std::fputc(c, f);
  }
}

bool TextFile::Open(const char* name, Mode mode) {
  Close();
  name_ = name ? name : "";
  mode_ = mode;
  file_ = std::fopen(name_.c_str(), mode == read ? "rb" : "wb");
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
  if (!file_ || mode_ != read || !reader_.Next(max_line, text, whole)) return false;
  size_t start = 0;
  if (skip_blanks)
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  line = Stringa(std::string_view(text).substr(start));
  return true;
}

bool TextFile::Write(std::string_view text) {
  if (!file_ || mode_ != write) return false;
  WriteText(file_, text);
  return !std::ferror(file_);
}

bool TextFile::WriteLine(std::string_view text) { return Write(text) && Write("\n"); }

void LineWriter::Put(char c) {
  buffer_.push_back(c);
  if (buffer_.size() >= size_) {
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
