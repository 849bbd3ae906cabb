#pragma once
// Everything the post-processor keeps between calls: one loaded machine file, one variable set,
// one NC output. The library holds one instance; tests make their own.
#include <array>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

#include "postproc/format_page.hpp"
#include "postproc/machine_file.hpp"
#include "postproc/name_tables.hpp"
#include "postproc/nc_file.hpp"
#include "postproc/post_host.hpp"

namespace post {

inline constexpr double memory_unset = 999999.0;
inline constexpr int memory_count = 99;
inline constexpr size_t max_block = 2655;
inline constexpr int max_nesting = 32;
// The work one event the run fires may do, user-event calls and template lines included; far
// above what a real machine file does per event, so that only a runaway template reaches it.
inline constexpr int64_t max_event_calls = 100000;
inline constexpr int64_t max_template_lines = 1000000;

struct Post {
  PostHost* host = nullptr;
  std::string library_folder;  // where "NUVEX.PAR" and "FANUC0M.CFG" live
  std::string machine_path;
  std::string nc_path;

  MachineFile mf;
  int page = 0;  // current address-format page

  // Address-format editor: the records of the page being edited and the rows chosen last in the
  // page and address lists (-1: none yet).
  FormatPage format_records{};
  int last_page_row = -1;
  int last_address_row = -1;

  std::array<double, variable_count + 1> vars{};  // 1-based
  std::array<double, variable_count + 1> prev{};  // values the trace last showed
  std::array<double, memory_count + 1> mem{};     // address memories #1..#99
  double memory_reset = memory_unset;
  double pi = std::numbers::pi;
  double degree = std::numbers::pi / 180.0;

  // Interpreter.
  int nesting = 0;
  int64_t event_calls = 0;     // user-event calls of the event the run fires now
  int64_t template_lines = 0;  // template lines run for it
  bool budget_spent = false;   // an event went past its work limit; the run stops

  // Block builder.
  std::string block;
  std::string number_word;  // formatted address 1 of the current block
  std::string second_word;  // formatted address 2
  bool second_pending = false;
  double second_value = 0;
  int skip_counter = 0;     // BARON / BAROFF; carries over from run to run

  // Output.
  NcFile nc;
  int32_t chars_written = 0;
  int32_t blocks_written = 0;
  bool output_failed = false;  // error 2 shown; the run stops
  bool stopped() const { return output_failed || budget_spent; }
  int split_counter = 0;
  bool split_done = false;
  bool splitting = false;      // inside PPSplitOutputFile: no further splits
  std::string base_path;
};

// The text of message `n` of the library's table; the placeholder text when it has none or no
// table is loaded.
std::u16string message_text(int n);

// A box of `kind` titled by message `title` showing message `text`.
void show_message_box(Post& pp, int kind, int title, int text);
// An information box with texts of the library's own (for cases the message file has no text for).
void show_fixed(Post& pp, std::u16string_view title, std::u16string_view text);

}  // namespace post
