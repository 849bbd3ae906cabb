/*
 * Runs a post-processor in a scratch folder against a machine file built in memory, with a host
 * that records message boxes and answers input boxes from a queue. Constructing the fixture loads
 * the message texts and connects the host; load then writes the machine file, reads it back
 * through the real loader and opens the NC output. A test runs its commands on the post and
 * finally calls output, which closes the NC file before reading it. The error codes are recovered
 * from the texts of the recorded boxes.
 */
#include "postproc/tests/support/post_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "frame/common/new_msg.hpp"
#include "frame/common/new_msg_text.hpp"
#include "postproc/block_builder.hpp"
#include "postproc/machine_file_commands.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;

void set_format(MachineFile& mf, int n, const char* name, int digits, int decimals, uint16_t extra) {
  // `n` counts from 1, as in the machine file's format numbers, while the array counts from 0; 0
  // would index before the array.
  AddressFormat& f = mf.formats[0][n - 1];
  f = AddressFormat{};
  set_field_text(f.name, name);
  // The decimals sit in the lowest bits, the digits are shifted above them, and `extra` adds
  // further flag bits.
  f.flags = static_cast<uint16_t>(decimals | digits << flag::digits_shift | extra);
}

// Message texts "<number> %d" so that a box shows which message and code it carries.
void load_messages(const fs::path& dir) {
  // Message texts outlive a single fixture, so later fixtures find them present and write no file.
  if (msg_get(0, 1) != nullptr) return;
  std::ofstream out(dir / "NUVEX.MES");
  for (int n = 300; n <= 435; ++n) out << n << ", m" << n << " %d\n";
  // The file must be closed, and so flushed, before msg_load reads it.
  out.close();
  msg_load(0, msg_widen(dir.string()).c_str(), u"NUVEX.MES");
}

}  // namespace

int RecordingHost::message_box(int kind, std::u16string_view title, std::u16string_view text) {
  boxes.push_back({kind, std::u16string(title), std::u16string(text)});
  return 0;
}

void RecordingHost::input_box(std::u16string_view, std::u16string_view label, std::string& text,
                              size_t max_chars) {
  input_labels.emplace_back(label);
  // With no answer queued, `text` keeps the proposal it came with; the label is recorded either
  // way.
  if (answers.empty()) return;
  text = answers.front().substr(0, max_chars);
  answers.pop_front();
}

std::vector<char> event_text(const std::string& lines) {
  std::vector<char> t(lines.begin(), lines.end());
  for (char& c : t)
    if (c == '\n') c = 0;
  // Ends the last line when the text has no final newline: "A\nB" gives A, NUL, B, NUL. With a
  // final newline it adds an empty line at the end.
  t.push_back(0);
  return t;
}

MachineFile standard_machine(const std::string& events) {
  MachineFile mf;
  MachineFileHeader& h = mf.header;
  set_field_text(h.title, "TEST CONTROL");
  h.block_increment = 0;
  h.limit588 = 2, h.max_spindle = 8000, h.limit600 = 2, h.limit604 = 100, h.limit632 = 1;
  const uint16_t point = 1 << flag::separator_shift;
  set_format(mf, 1, "N", 4, 0, 0);
  set_format(mf, 5, "X", 4, 3, point);
  set_format(mf, 6, "Y", 4, 3, point);
  set_format(mf, 7, "Z", 4, 3, point);
  set_format(mf, 8, "F", 5, 1, point);
  set_format(mf, 9, "S", 5, 0, 0);
  set_format(mf, 10, "T", 2, 0, 0);
  set_format(mf, 11, "M", 2, 0, 0);
  if (!events.empty()) mf.text = event_text(events);
  return mf;
}

PostFixture::PostFixture() {
  load_messages(dir);
  pp.host = &host;
  pp.library_folder = dir.string();
}

// Closes the NC file for tests that never call output; the body runs before the members, including
// the scratch folder, are destroyed.
PostFixture::~PostFixture() { pp.nc.close(); }

short PostFixture::load(const MachineFile& mf) {
  std::vector<uint8_t> image = machine_file_image(mf);
  // The path has to be set before PPLoadMachineFile, which is given only `pp`.
  pp.machine_path = (dir / "TEST.CFG").string();
  std::ofstream(pp.machine_path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<long>(image.size()));
  short r = PPLoadMachineFile(pp);
  // Set after loading, so these values hold whatever the load did to the variables. They and the
  // NC file are set up even when the load fails, so the caller has to check the result.
  pp.vars[var::NSTA] = 1;
  pp.vars[var::NMAX] = 9999;
  pp.nc_path = (dir / "OUT.NC").string();
  open_nc_output(pp);
  return r;
}

std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    // May step past the end of the text, which ends the loop. "A\r\nB" gives A and B, and "A\r\n"
    // gives only A, with no empty line after it.
    pos = end + 2;
  }
  return out;
}

std::string PostFixture::read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PostFixture::output() {
  close_nc_output(pp);
  return read_file(dir / "OUT.NC");
}

std::vector<int> PostFixture::error_codes() const {
  std::vector<int> codes;
  for (const auto& b : host.boxes) {
    std::string t = msg_narrow(b.text);
    // The test messages have the form "m312 %d", so the code follows the last space: "m312 5"
    // gives 5. A box text without a space gives -1, which keeps the list in step with the boxes.
    size_t sp = t.rfind(' ');
    codes.push_back(sp == std::string::npos ? -1 : std::atoi(t.c_str() + sp + 1));
  }
  return codes;
}

}  // namespace post::test
