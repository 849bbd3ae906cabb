// Fuzz target: any bytes as the event text of a machine file whose address formats cover every
// flag. Every built-in and user event is fired into a throw-away NC file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "postproc/block_builder.hpp"
#include "postproc/interpreter.hpp"
#include "postproc/machine_file_commands.hpp"

namespace {

// Stands in for the user: boxes are answered with 0, and the input box returns a fixed text that
// starts with a number and goes on with words, cut to the room the caller offers.
class FuzzHost : public post::PostHost {
 public:
  int message_box(int, std::u16string_view, std::u16string_view) override { return 0; }
  void input_box(std::u16string_view, std::u16string_view, std::string& text, size_t max_chars) override {
    text = std::string("-12.5e3 typed text").substr(0, max_chars);
  }
  // A zeroed time keeps runs repeatable; the date word then writes 01/00/00, since the month is
  // counted from 0.
  std::tm local_time() override { return std::tm{}; }
};

// Builds a machine file whose event text is the input, cut to event_text_size, and whose limits
// and formats are fixed.
post::MachineFile fuzz_machine(const uint8_t* data, size_t size) {
  post::MachineFile mf;
  mf.header.block_increment = 7;
  mf.header.output_mode = 2;
  mf.header.max_blocks = 50;
  for (size_t p = 0; p < post::pages; ++p)
    for (size_t k = 0; k < 99; ++k) {
      post::AddressFormat& f = mf.formats[p][k];
      // Spreads the flag bits over addresses and pages: k = 1 on page 0 gives 0x9E37, k = 0 on
      // page 1 gives 0x1F1F.
      f.flags = static_cast<uint16_t>((k * 0x9E37u + p * 0x1F1Fu) & 0xFFFF);
      f.name[0] = static_cast<char>('A' + k % 26);
    }
  size_t n = size < post::event_text_size ? size : post::event_text_size;
  mf.text.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + n);
  // Template lines end with NUL, so a newline in the input becomes a line end.
  for (char& c : mf.text)
    if (c == '\n') c = 0;
  return mf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = "/tmp/carvex_fuzz_" + std::to_string(getpid());
  static const std::string cfg = dir + "_template.cfg";
  // The tables take the way through a real file, so the events that run are those the loader made
  // of the text.
  std::vector<uint8_t> image = post::machine_file_image(fuzz_machine(data, size));
  std::FILE* f = std::fopen(cfg.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);

  FuzzHost host;
  post::Post pp;
  pp.host = &host;
  pp.library_folder = "/nonexistent";
  pp.machine_path = cfg;
  if (post::PPLoadMachineFile(pp) != 0) return 0;
  pp.vars[post::var::NSTA] = 1;
  pp.vars[post::var::NMAX] = 9999;
  pp.nc_path = dir + "_out.nc";
  if (!post::open_nc_output(pp)) return 0;
  for (int e = 1; e < post::event_slots && !pp.stopped(); ++e) post::PPRunEvent(pp, static_cast<short>(e));
  post::close_nc_output(pp);
  // Removes the continuation files so that they do not pile up from input to input.
  for (int k = 1; k <= pp.split_counter; ++k) std::remove(post::continuation_path(dir + "_out.nc", k).c_str());
  return 0;
}
