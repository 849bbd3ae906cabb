/*
 * Builds one NC block at a time and writes it to the NC file. Words of addresses from 3 up collect
 * in pp.block, while the number word and the second word wait in strings of their own, because
 * they go in front of the block whatever the order of the calls. PPOutputAddress with n = 0 has
 * emit join the parts and send the line through write_nc. The memories in pp.mem decide whether a
 * word is needed at all. Once output_failed is set, write_nc refuses further bytes.
 */
#include "postproc/block_builder.hpp"

#include <climits>
#include <cmath>

#include "postproc/address_format.hpp"
#include "postproc/interpreter.hpp"

namespace post {
namespace {

const AddressFormat& format_of(const Post& pp, int n) {
  return pp.mf.formats[pp.page][n - 1];
}

// The sum is taken in 64 bits and held at INT32_MAX, so a counter stops there instead of wrapping
// to a negative number.
void add_counter(int32_t& counter, int64_t amount) {
  int64_t v = counter + amount;
  counter = v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// A number or second word alone makes no line: with an empty block both are dropped and mem[2]
// keeps its old value.
void emit(Post& pp) {
  if (!pp.block.empty()) {
    const MachineFileHeader& h = pp.mf.header;
    if (!pp.number_word.empty()) {
      // The waiting number word is already formatted, so this moves N on for the next block. With
      // an increment of 10 and NMAX 9999, N goes from 9990 to 10000 and so back to NSTA.
      pp.vars[var::N] += h.block_increment;
      if (pp.vars[var::N] > pp.vars[var::NMAX]) pp.vars[var::N] = pp.vars[var::NSTA];
    }
    std::string line;
    line.reserve(pp.block.size() + 64);
    if (pp.skip_counter != 0) line += '/';
    line += field_text(h.block_start);
    line += pp.number_word;
    line += pp.second_word;
    line += pp.block;
    line += field_text(h.block_end);
    if (pp.second_pending) pp.mem[2] = pp.second_value;
    line += "\r\n";
    if (write_nc(pp, line)) {
      add_counter(pp.chars_written, static_cast<int64_t>(line.size()));
      add_counter(pp.blocks_written, 1);
    }
  }
  pp.block.clear();
  pp.number_word.clear();
  pp.second_word.clear();
  pp.second_pending = false;
}

}  // namespace

bool fits_address(const Post& pp, int n, double value) {
  return n < 1 || n > memory_count || fits_format(format_of(pp, n), value);
}

int append_block(Post& pp, std::string_view text) {
  if (pp.block.size() + text.size() > max_block) return error_expression;
  pp.block += text;
  return 0;
}

int PPFormatNumber(Post& pp, int n, double& value, std::string& out) {
  out.clear();
  if (n < 1 || n > memory_count) return 0;
  const AddressFormat& f = format_of(pp, n);
  FormattedWord w = format_address(f, value);
  if (f.flags & flag::incremental) {
    if (w.written == 0) return 0;
    // Moves by what was written, not by what was asked: if 1.234 is written as 1.23, the missing
    // 0.004 stays in the difference to the next target.
    pp.mem[n] += w.written;
  }
  out = std::move(w.text);
  return static_cast<int>(out.size());
}

int PPOutputAddress(Post& pp, int n, double& value) {
  const MachineFileHeader& h = pp.mf.header;
  if (n < 0 || n > memory_count) return error_address;
  if (n == 0) {
    emit(pp);
    return 0;
  }
  if (n == 1) {
    if (h.block_increment != 0) PPFormatNumber(pp, 1, value, pp.number_word);
    return 0;
  }
  if (n == 2) {
    if (value != pp.mem[2]) {
      PPFormatNumber(pp, 2, value, pp.second_word);
      // mem[2] changes only in emit, so a second word that never reaches a line does not count as
      // output.
      pp.second_pending = true;
      pp.second_value = value;
    }
    return 0;
  }
  const AddressFormat& f = format_of(pp, n);
  const bool incremental = f.flags & flag::incremental;
  const int d = format_decimals(f.flags);
  const double tolerance = d == 0 ? 0.0001 : std::pow(10.0, -d);
  double memory = pp.mem[n];
  if (incremental && memory == pp.memory_reset) memory = 0;
  // With 3 decimals the tolerance is 0.001. From memory 10, a value of 10.0006 is dropped and the
  // memory stays, so a later 10.0012 differs by 0.0012 and is output. The negated test makes a NaN
  // count as unchanged.
  if (!(std::fabs(value - memory) > tolerance)) {
    if (h.output_mode == 2 && (f.flags & flag::name_when_unchanged))
      return append_block(pp, field_text(f.name));
    return 0;
  }
  if (!incremental) {
    FormattedWord w = format_address(f, value);
    // Checked before the memory moves, so a refused word is still due on the next call.
    if (pp.block.size() + w.text.size() > max_block) return error_expression;
    pp.mem[n] = value;
    return append_block(pp, w.text);
  }
  double increment = value - memory;
  FormattedWord w = format_address(f, increment);
  if (pp.block.size() + w.text.size() > max_block) return error_expression;
  // Turns a reset marker into 0 before PPFormatNumber adds to it. For n from 3 to 6, vars[80] to
  // vars[83] then keep the memory from before the move, and the caller's value comes back as the
  // increment.
  pp.mem[n] = memory;
  if (n >= 3 && n <= 6) pp.vars[77 + n] = memory;
  value = increment;
  std::string word;
  PPFormatNumber(pp, n, value, word);
  return append_block(pp, word);
}

bool write_nc(Post& pp, std::string_view bytes) {
  if (pp.output_failed) return false;
  if (pp.nc.write(bytes)) return true;
  pp.output_failed = true;
  PPShowError(pp, error_output);
  return false;
}

bool open_nc_output(Post& pp) {
  pp.chars_written = pp.blocks_written = 0;
  if (pp.nc.create(pp.nc_path)) return true;
  pp.output_failed = true;
  PPShowError(pp, error_output);
  return false;
}

bool close_nc_output(Post& pp) {
  if (pp.nc.close()) return !pp.output_failed;
  if (!pp.output_failed) {
    pp.output_failed = true;
    PPShowError(pp, error_output);
  }
  return false;
}

std::string continuation_path(std::string_view path, int counter) {
  size_t name_start = path.find_last_of("/\\");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  // Searching from the file name on leaves dots in folder names alone: "a.d/part.tapx" with
  // counter 2 gives "a.d/part2.tap".
  size_t dot = path.find('.', name_start);
  std::string_view stem = path.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1, 3);
  std::string out(stem);
  out += std::to_string(counter);
  if (!ext.empty()) {
    out += '.';
    out += ext;
  }
  return out;
}

void PPSplitOutputFile(Post& pp) {
  if (pp.splitting || pp.stopped()) return;
  pp.splitting = true;
  ++pp.split_counter;
  pp.chars_written = pp.blocks_written = 0;
  // Runs while the old file is still open, so blocks it outputs end that file.
  run_top_level_event(pp, event::END_DIV_FILE);
  bool closed = close_nc_output(pp);
  if (!pp.split_done) {
    pp.split_done = true;
    // The first split fixes the base path and starts at 1. Later names are built from that base,
    // giving part1 and part2 rather than part12.
    pp.split_counter = 1;
    pp.base_path = pp.nc_path;
  } else {
    pp.nc_path = pp.base_path;
  }
  pp.nc_path = continuation_path(pp.nc_path, pp.split_counter);
  if (closed && open_nc_output(pp)) {
    pp.vars[var::N] = pp.mf.header.block_increment;
    run_top_level_event(pp, event::START_DIV_FILE);
  }
  pp.splitting = false;
}

}  // namespace post
