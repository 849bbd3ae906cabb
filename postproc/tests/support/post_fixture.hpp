#pragma once
// A post-processor on a machine file written for the test, with a recording host and an NC file
// in a fresh folder.
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/tests/support/scratch_folder.hpp"
#include "postproc/machine_file.hpp"
#include "postproc/post_host.hpp"
#include "postproc/post_state.hpp"

namespace post::test {

class RecordingHost : public PostHost {
 public:
  struct Box {
    int kind;
    std::u16string title, text;
  };
  int message_box(int kind, std::u16string_view title, std::u16string_view text) override;
  void input_box(std::u16string_view title, std::u16string_view label, std::string& text,
                 size_t max_chars) override;
  std::tm local_time() override { return clock; }

  std::vector<Box> boxes;
  std::vector<std::u16string> input_labels;
  std::deque<std::string> answers;  // typed texts, in order; none left keeps the proposal
  std::tm clock{};
};

// Event text from lines separated by '\n' (each becomes a NUL-terminated line).
std::vector<char> event_text(const std::string& lines);

// A machine file whose page 0 has N (1), X Y Z (5..7), F (8), S (9), T (10), M (11) formats and
// whose header passes the checks.
MachineFile standard_machine(const std::string& events);

// The lines of an NC text whose lines end in CR LF (a last line without one is kept too).
std::vector<std::string> crlf_lines(const std::string& text);

class PostFixture {
 public:
  PostFixture();
  ~PostFixture();
  PostFixture(const PostFixture&) = delete;
  PostFixture& operator=(const PostFixture&) = delete;

  // Writes `mf` to "TEST.CFG", loads it and creates the NC file "OUT.NC". Returns the load result.
  short load(const MachineFile& mf);
  short load(const std::string& events) { return load(standard_machine(events)); }
  // Closes the NC file and returns what it holds.
  std::string output();
  static std::string read_file(const std::filesystem::path& p);
  // The codes of the error boxes shown so far (the number behind the message text).
  std::vector<int> error_codes() const;

  ScratchFolder folder;
  std::filesystem::path dir = folder.path;
  RecordingHost host;
  Post pp;
};

}  // namespace post::test
