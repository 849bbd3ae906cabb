/*
 * Runs the load, save, reset and check operations on the machine file held in Post and reports
 * through the host's boxes. A complete load also clears the address memories and variables, so no
 * values carry over from the previous file. The header check first collects message numbers, then
 * shows them, and the split notices follow only on success. Without a host the boxes are skipped
 * but the results are the same.
 */
#include "postproc/machine_file_commands.hpp"

#include "frame/common/new_msg.hpp"
#include "platform/win32/native_path.hpp"

namespace post {
std::u16string message_text(int n) { return msg_text(0, static_cast<short>(n)); }

void show_message_box(Post& pp, int kind, int title, int text) {
  if (pp.host) pp.host->message_box(kind, message_text(title), message_text(text));
}

void show_fixed(Post& pp, std::u16string_view title, std::u16string_view text) {
  if (pp.host) pp.host->message_box(box_info, title, text);
}

void reset_memories_and_variables(Post& pp) {
  for (int n = 1; n <= memory_count; ++n) pp.mem[n] = pp.memory_reset;
  pp.vars.fill(0);
  pp.prev.fill(0);
}

ParValues PPReadParFile(const Post& pp) {
  return read_par_file(platform::join_path(pp.library_folder, "NUVEX.PAR"));
}

short PPLoadMachineFile(Post& pp) {
  short result = load_machine_file(pp.mf, pp.machine_path, PPReadParFile(pp));
  if (result == load_unreadable) return result;
  // The formats are already replaced even when the event scan stopped early, so the page is reset
  // before that result is returned; memories and variables then keep their values.
  pp.page = 0;
  if (result != load_ok) return result;
  reset_memories_and_variables(pp);
  pp.split_counter = 0;
  return result;
}

short PPSaveMachineFile(Post& pp) { return save_machine_file(pp.mf, pp.machine_path); }

void PPResetMachineFile(Post& pp) {
  reset_machine_file(pp.mf);
  pp.format_records = FormatPage{};
}

// The checks run in stages, so one call need not report everything: max_blocks 50 with max_chars
// 500 gives only 414. The middle stage stops at its first failure, the last collects all of its
// own.
std::vector<int> header_failures(const MachineFileHeader& h) {
  std::vector<int> failed;
  if (h.pair_count > int16_t(max_pairs)) failed.push_back(397);
  if (h.max_blocks != 0 && h.max_blocks < 100) failed.push_back(414);
  if (!failed.empty()) return failed;
  struct Check { bool bad; int message; };
  // The negated comparisons also reject NaN, which a plain "limit604 < 100" would let through.
  for (Check c : {Check{h.max_chars != 0 && h.max_chars < 1000, 413}, Check{!(h.limit604 >= 100), 415},
                  Check{!(h.limit588 > 1), 416}, Check{!(h.max_spindle > 1), 417}}) {
    if (c.bad) return {c.message};
  }
  if (!(h.limit600 > 1)) failed.push_back(418);
  if (h.block_increment < 0) failed.push_back(424);
  if (!(h.limit632 > 0)) failed.push_back(425);
  return failed;
}

short PPCheckHeader(Post& pp, const MachineFileHeader& h) {
  const std::vector<int> failed = header_failures(h);
  for (int message : failed) show_message_box(pp, box_info, 364, message);
  return failed.empty() ? 1 : 0;
}

short PPCheckHeaderWarn(Post& pp, const MachineFileHeader& h) {
  short ok = PPCheckHeader(pp, h);
  if (ok == 1 && pp.host) {  // the split warnings: the values pass, the NC file will be split
    if (h.max_blocks > 100) pp.host->notice_box(message_text(306), message_text(307));
    if (h.max_chars > 1000) pp.host->notice_box(message_text(306), message_text(307));
  }
  return ok;
}

}  // namespace post
