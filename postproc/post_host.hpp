#pragma once
// The few host services the machine-file code and the interpreter need: message boxes, the
// one-field input box and the local clock. The library's entry points supply the real host; tests
// supply a recording one.
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace post {

inline constexpr int box_info = 2;      // information box
inline constexpr int box_question = 8;  // yes/no question box

class PostHost {
 public:
  virtual ~PostHost() = default;
  // Shows a box of `kind`; returns non-zero for "yes".
  virtual int message_box(int kind, std::u16string_view title, std::u16string_view text) = 0;
  // The error box: a question box whose answer is not used.
  virtual void error_box(std::u16string_view title, std::u16string_view text) { message_box(box_question, title, text); }
  // An information box that warns of what a valid setting will do and reports no failure.
  virtual void notice_box(std::u16string_view title, std::u16string_view text) { message_box(box_info, title, text); }
  // A one-field text dialog titled `title` with `label`; `text` is the proposal and receives the
  // field's content however the dialog is closed (at most `max_chars` characters).
  virtual void input_box(std::u16string_view title, std::u16string_view label, std::string& text,
                         size_t max_chars) = 0;
  // The local date and time for DATE and HOUR.
  virtual std::tm local_time() = 0;
};

// The system clock's local date and time.
std::tm system_local_time();

// A host without a user: boxes answer "no", input boxes keep their proposal, the clock is the
// system's.
class SilentHost : public PostHost {
 public:
  int message_box(int, std::u16string_view, std::u16string_view) override { return 0; }
  void input_box(std::u16string_view, std::u16string_view, std::string&, size_t) override {}
  std::tm local_time() override { return system_local_time(); }
};

}  // namespace post
