#pragma once
// The post-processor's boxes and input box on the host's user interface.
#include "postproc/post_host.hpp"

namespace post {

class KuiPostHost final : public PostHost {
 public:
  // Kind 8 asks (non-zero = "yes"); other kinds inform.
  int message_box(int kind, std::u16string_view title, std::u16string_view text) override;
  // The question box, counted by the host among the job's error boxes.
  void error_box(std::u16string_view title, std::u16string_view text) override;
  // The information box, which the host does not count among the job's error boxes.
  void notice_box(std::u16string_view title, std::u16string_view text) override;
  // The host dialog with one text field; on cancel the proposal stays.
  void input_box(std::u16string_view title, std::u16string_view label, std::string& text,
                 size_t max_chars) override;
  std::tm local_time() override;
};

}  // namespace post
