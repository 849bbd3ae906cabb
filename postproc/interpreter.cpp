/*
 * Runs the template lines of events and turns them into NC blocks. An event's lines are walked one
 * after another, and a new scanner reads each line character by character, gathering words,
 * numbers and operators into a statement that is evaluated when a terminator arrives. Results go
 * to variables, memories or address output, while quoted text goes straight into the block. A user
 * event named in a line runs recursively, and the shared Post state carries the block, the nesting
 * depth and the work counters through all levels. Errors travel up as codes, are shown once, and
 * end the line or, for exhausted limits, the run.
 */
#include "postproc/interpreter.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "frame/common/new_msg_format.hpp"
#include "frame/common/new_msg_text.hpp"
#include "postproc/address_format.hpp"
#include "postproc/block_builder.hpp"
#include "postproc/operator_codes.hpp"

namespace post {
namespace {

// Limits of one statement.
constexpr size_t max_word = 19;
constexpr size_t max_number = 43;
constexpr size_t max_prompt = 19;
constexpr size_t max_operands = 19;
constexpr size_t max_operators = 21;
constexpr size_t max_depth = 19;
constexpr size_t max_input = 80;

// How far a scanner's stop reaches: the next statement, the next line, the end of the event, or
// the end of everything including the calling events.
enum class Flow { go_on, line_end, event_end, abort };

Flow run_event(Post& pp, int e);

// A template error: the block becomes "FORMAT ERROR", the error is shown and the block emitted,
// so the NC file shows where the template failed.
void report_format_error(Post& pp, int code) {
  pp.block = "FORMAT ERROR";
  PPShowError(pp, code);
  double zero = 0;
  PPOutputAddress(pp, 0, zero);
}

// Stops the run for an event that went past its work limit.
Flow spend_budget(Post& pp) {
  pp.budget_spent = true;
  report_format_error(pp, error_expression);
  return Flow::abort;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The range also holds the six characters between 'Z' and 'a', so an underscore can be part of a
// word.
bool is_letter(char c) { return c >= 'A' && c <= 'z'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Decimal conversion in the C locale: leading blanks, an optional sign, then the longest number.
double parse_decimal(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  // from_chars accepts neither leading blanks nor a plus sign, so both are consumed by hand. Text
  // after the number is ignored: "-12.5e3 typed text" gives -12500, and a text without a number
  // gives 0.
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i < s.size() && s[i] == '-') return 0;  // from_chars would take a second sign
  double v = 0;
  std::from_chars(s.data() + i, s.data() + s.size(), v);
  return negative ? -v : v;
}

// Integer of an @n or #n number, saturating so that any oversized number is out of range.
int parse_index(std::string_view s) {
  long long v = 0;
  for (char c : s) {
    // The collected number may hold a decimal point; reading stops there, so "12.5" is index 12.
    if (!is_digit(c)) break;
    v = v * 10 + (c - '0');
    if (v > 1000000) return 1000000;
  }
  return static_cast<int>(v);
}

// Applies the top operator and replaces its operands by the result. A function works on the last
// operand in place; a binary operator removes the right operand and overwrites the left. Returns 0
// or an error code.
int reduce_top(Post& pp, std::vector<int>& ops, std::vector<double>& operands) {
  int code = ops.back();
  ops.pop_back();
  double r = 0;
  if (is_function_operator(code)) {
    if (operands.empty()) return error_expression;
    double x = operands.back();
    switch (code) {
      case op_sin: r = std::sin(x * pp.degree); break;
      case op_cos: r = std::cos(x * pp.degree); break;
      case op_tan: r = std::tan(x * pp.degree); break;
      case op_atn: r = std::atan(x) / pp.degree; break;
      case op_sqr:
        if (x < 0) return error_expression;
        r = x < 1e-34 ? 0 : std::sqrt(x);
        break;
      case op_rad: r = x * pp.degree; break;
      case op_deg: r = x / pp.degree; break;
      case op_int: r = std::floor(x); break;
      case op_sgn: r = x > 0 ? 1 : x < 0 ? -1 : 0; break;
      case op_abs: r = std::fabs(x); break;
      case op_acs: r = std::acos(x); break;
      case op_asn: r = std::asin(x); break;
    }
    operands.back() = r;
  } else {
    if (operands.size() < 2) return error_expression;
    double b = operands.back();
    operands.pop_back();
    double a = operands.back();
    switch (code) {
      case op_plus: r = a + b; break;
      case op_minus: r = a - b; break;
      case op_times: r = a * b; break;
      case op_divide:
        // Divisors this close to zero count as zero and give an error instead of a huge quotient.
        if (std::fabs(b) < 1e-20) return error_expression;
        r = a / b;
        break;
      case op_not_equal: r = a != b; break;
      case op_less: r = a < b; break;
      case op_greater: r = a > b; break;
      // A single '=' inside an expression yields its right side. This makes "@1=5" work: the
      // missing left side is filled with 0, and 0=5 gives 5.
      case op_take_right: r = b; break;
      case op_less_equal: r = a <= b; break;
      case op_greater_equal: r = a >= b; break;
      case op_equal: r = a == b; break;
      default: return error_unknown_operator;
    }
    operands.back() = r;
  }
  // Catches overflow and undefined results in one place, such as the arc sine of 2, so no infinity
  // or NaN stays in use as a result.
  return std::isfinite(r) ? 0 : error_expression;
}

// Reduces the operators above `base` and leaves those of the enclosing parentheses alone.
int reduce_frame(Post& pp, std::vector<int>& ops, size_t base, std::vector<double>& operands) {
  while (ops.size() > base)
    if (int e = reduce_top(pp, ops, operands)) return e;
  return 0;
}

// Keeps the last two digits: a tm_year of 124 gives "24", 7 gives "07", and negative values give
// "00".
std::string two_digits(int v) {
  std::string s = std::to_string(v < 0 ? 0 : v % 100);
  return s.size() < 2 ? "0" + s : s;
}

// The time text of `minutes` as hours:minutes:seconds; false when it is out of range.
bool time_text(double minutes, std::string& out) {
  // Written as a negation so that NaN fails too; the bound keeps the conversion to int defined.
  // For 90.5 minutes, whole is 90 and seconds is 30, which gives "1:30:30".
  if (!(std::fabs(minutes) < 2147483648.0)) return false;
  int whole = static_cast<int>(minutes);
  int seconds = static_cast<int>((minutes - whole) * 60);
  out = std::to_string(whole / 60) + ":" + std::to_string(whole % 60) + ":" + std::to_string(seconds);
  return true;
}

// Writes the event name to the NC file and, when DEB is 2, the variables that differ from their
// last traced value. Updating prev makes each change appear once. False means the write failed,
// and the caller then stops the run.
bool trace_event(Post& pp, int e) {
  std::string_view name = e > 200 ? table_name(pp.mf.user_names, e - 200) : table_name(event_names(), e);
  std::string line = "$";
  line += name.substr(0, 19);
  line += "\r\n";
  if (pp.vars[var::DEB] == 2) {
    bool five = pp.vars[var::DEBDP] != 0;
    for (int v = 1; v <= variable_count; ++v) {
      if (pp.vars[v] == pp.prev[v]) continue;
      line += table_name(variable_names(), v);
      line += '=';
      line += trace_number(pp.vars[v], five);
      line += "\r\n";
      pp.prev[v] = pp.vars[v];
    }
  }
  return write_nc(pp, line);
}

// Everything known about the statement being read. The scanner replaces the whole record after a
// terminator, so nothing carries over to the next statement.
struct Statement {
  std::string word, number;
  char prefix = 0;  // '@' or '#' waiting for its number
  bool quote = false;
  int quote_chars = 0;
  bool inp = false;
  std::string prompt;
  std::vector<double> operands;
  std::vector<int> ops;
  std::vector<size_t> bases;  // operator-stack base of each open parenthesis
  int target = 0;             // assignment target variable
  int pending = 0;            // > 0 address output, < 0 memory store
  // True where an operand must come next; an operator met in this state gets 0 as its left side.
  bool expect_operand = true;
};

// One template line, statement by statement.
class LineScanner {
 public:
  LineScanner(Post& pp, std::string_view line) : pp_(pp), line_(line) {}
  Flow run();

 private:
  // Reading past the end gives NUL, which is a terminator, so the last statement of a line is
  // finished like the others.
  char at(size_t i) const { return i < line_.size() ? line_[i] : '\0'; }
  size_t base() const { return st_.bases.empty() ? 0 : st_.bases.back(); }
  int push(double v) {
    if (st_.operands.size() >= max_operands) return error_expression;
    st_.operands.push_back(v);
    st_.expect_operand = false;
    return 0;
  }
  Flow fail(int code);
  int complete_prefix(char c, bool& consumed);
  int resolve_word(char c, bool& consumed, Flow& flow);
  Flow end_statement(char c);

  Post& pp_;
  std::string_view line_;
  size_t pos_ = 0;
  Statement st_;
  // Set when the nesting limit is hit, so that the error ends the run and not just the line.
  bool abort_after_error_ = false;
};

// Shows the error and decides how far it reaches: normally the rest of the line is dropped and the
// event goes on with its next line.
Flow LineScanner::fail(int code) {
  report_format_error(pp_, code);
  return (abort_after_error_ || pp_.stopped()) ? Flow::abort : Flow::line_end;
}

// Acts on a finished @n or #n, where c is the character after the number. "@n" marks the result
// for output at address n. "#n=" marks it for memory n, "#n" alone resets that memory, and
// elsewhere "#n" is an operand. `consumed` tells the caller that c has been used up.
int LineScanner::complete_prefix(char c, bool& consumed) {
  char prefix = st_.prefix;
  st_.prefix = 0;
  int n = parse_index(st_.number);
  st_.number.clear();
  if (n < 1 || n > memory_count) return error_address;
  if (prefix == '@') {
    st_.pending = n;
    return 0;
  }
  if (c == '=' && st_.bases.empty()) {
    // The negative sign marks a memory store: "#5=3" sets pending to -5, and the end of the
    // statement puts 3 into mem[5].
    st_.pending = -n;
    consumed = true;
    return 0;
  }
  if (PPIsTerminator(c) && st_.bases.empty() && st_.target == 0 && st_.ops.empty()) {
    pp_.mem[n] = pp_.memory_reset;
    return 0;
  }
  return push(pp_.mem[n]);
}

// Gives a finished word its meaning, in fixed order: variable, then function or input when '('
// follows, then command word, then user event. A user event that shares its name with a variable
// or a command word is therefore not reached.
int LineScanner::resolve_word(char c, bool& consumed, Flow& flow) {
  std::string word = std::move(st_.word);
  st_.word.clear();
  if (int v = PPLookupName(variable_names(), word)) {
    if (c == '=' && st_.bases.empty()) {
      // While FACE is above zero the page cannot be changed through AXES.
      if (v == var::AXES && pp_.vars[var::FACE] > 0) return error_unknown_operator;
      st_.target = v;
      st_.expect_operand = true;
      consumed = true;
      return 0;
    }
    return push(pp_.vars[v]);
  }
  if (c == '(') {
    if (int f = PPLookupName(function_names(), word)) {
      if (st_.ops.size() >= max_operators) return error_expression;
      // The function goes on the stack before the caller records the parenthesis base, so it lies
      // below that frame and is applied only after the argument has been reduced to one value.
      st_.ops.push_back(function_operator(f));
      return 0;
    }
    if (PPLookupName(input_word, word)) {
      st_.inp = true;
      st_.prompt.clear();
      return 0;
    }
    return error_unknown_operator;
  }
  int r = PPCommandWord(pp_, word);
  if (r == 0) return 0;
  if (r == 1) {
    flow = Flow::event_end;
    return 0;
  }
  if (r >= 100) return r - 100;
  int u = PPLookupName(pp_.mf.user_names, word);
  if (u == 0) return error_unknown_word;
  // The whole run ends here, because outer levels that went on with their next lines could start
  // the same recursion again.
  if (pp_.nesting >= max_nesting) {
    abort_after_error_ = true;
    return error_expression;
  }
  if (++pp_.event_calls > max_event_calls) {
    flow = spend_budget(pp_);
    return 0;
  }
  ++pp_.nesting;
  Flow called = run_event(pp_, 200 + u);
  --pp_.nesting;
  // Only an abort passes to the caller. When the called event ended itself early, the calling line
  // simply continues.
  if (called == Flow::abort) flow = Flow::abort;
  return 0;
}

// Evaluates the statement and delivers its result. The checks come before any store, so a refused
// value leaves the variable, the page and the memory unchanged.
Flow LineScanner::end_statement(char c) {
  // An open parenthesis, or an input prompt without its ')', is an error at the end of the
  // statement.
  if (!st_.bases.empty() || st_.inp) return fail(error_expression);
  if (int e = reduce_frame(pp_, st_.ops, 0, st_.operands)) return fail(e);
  double result = st_.operands.empty() ? 0 : st_.operands.front();
  int page = pp_.page;
  if (st_.target == var::AXES) {
    // AXES takes whole numbers from 0 to 5, as it selects the page of address formats.
    if (!(result >= 0 && result <= 5 && result == std::floor(result))) return fail(error_unknown_operator);
    page = static_cast<int>(result);
  }
  if (st_.pending > 0) {
    const AddressFormat& f = pp_.mf.formats[page][st_.pending - 1];
    // A memory that still holds the reset value counts as 0. For an incremental address the
    // difference must fit the format as well: with 10 in memory and a result of 12, both 12 and 2
    // are checked.
    double memory = pp_.mem[st_.pending] == pp_.memory_reset ? 0 : pp_.mem[st_.pending];
    bool incremental = f.flags & flag::incremental;
    if (!fits_format(f, result) || (incremental && !fits_format(f, result - memory)))
      return fail(error_expression);
  }
  if (st_.target != 0) {
    pp_.vars[st_.target] = result;
    if (st_.target == var::AXES) pp_.page = page;
  }
  if (st_.pending > 0) {
    double v = result;
    if (int e = PPOutputAddress(pp_, st_.pending, v)) return fail(e);
  } else if (st_.pending < 0) {
    pp_.mem[-st_.pending] = result;
  }
  // A semicolon emits the block in the middle of a line, so one line can produce several blocks.
  if (c == ';') {
    double zero = 0;
    PPOutputAddress(pp_, 0, zero);
    if (pp_.stopped()) return Flow::abort;
  }
  // A ':' reached in normal reading closes the true branch of a condition, so the rest of the line
  // is skipped; an apostrophe starts a remark.
  if (c == '\0' || c == ':' || c == '\'') return Flow::line_end;
  // A false condition jumps behind the next ':' outside quotes. In "3>5?@1=1:@1=2" the result is 0
  // and reading resumes at "@1=2"; with "7>5" the first branch runs and its ':' ends the line.
  // Without a ':' the line is done.
  if (c == '?' && result == 0) {
    bool quoted = false;
    while (pos_ < line_.size() && (quoted || line_[pos_] != ':')) {
      if (line_[pos_] == '"') quoted = !quoted;
      ++pos_;
    }
    if (pos_ >= line_.size()) return Flow::line_end;
    ++pos_;
  }
  return Flow::go_on;
}

// Reads one character per turn. The order of the tests matters: quoted text and prompts take
// characters before they can act as syntax, and a pending prefix, word or number is completed
// before the character that ended it is handled.
Flow LineScanner::run() {
  for (;;) {
    char c = at(pos_), next = at(pos_ + 1);
    ++pos_;
    if (st_.quote) {
      if (c != '\0') {
        // In a run of quotes all but the last are text, so "A"" writes A and one quote. A quote
        // directly after the opening one is text too.
        if (c == '"' && st_.quote_chars > 0 && next != '"') {
          st_.quote = false;
          continue;
        }
        if (int e = append_block(pp_, std::string_view(&c, 1))) return fail(e);
        ++st_.quote_chars;
        continue;
      }
      st_.quote = false;  // a literal still open ends with the line
    } else if (c == '"') {
      st_.quote = true;
      st_.quote_chars = 0;
      continue;
    }
    if (st_.inp) {
      if (c != ')' && c != '\0') {
        if (st_.prompt.size() >= max_prompt) return fail(error_expression);
        st_.prompt.push_back(c);
        continue;
      }
      if (c == ')') {
        // The typed text lands in st_.number; the same ')' then converts it below, pushes it as an
        // operand and closes the parenthesis.
        PPInputBox(pp_, st_.prompt, st_.number, max_input);
        if (st_.number.size() > max_number) return fail(error_expression);
        st_.inp = false;
      }
    }
    if (c == '@' || c == '#') {
      bool consumed = false;
      // A new prefix also ends the number of the one before it.
      if (st_.prefix)
        if (int e = complete_prefix(c, consumed)) return fail(e);
      st_.prefix = c;
      continue;
    }
    if (is_digit(c) || c == '.') {
      if (st_.number.size() >= max_number) return fail(error_expression);
      st_.number.push_back(c);
      continue;
    }
    if (st_.prefix) {
      bool consumed = false;
      if (int e = complete_prefix(c, consumed)) return fail(e);
      if (consumed) continue;
    }
    if (is_letter(c)) {
      if (st_.word.size() >= max_word) return fail(error_unknown_word);
      st_.word.push_back(upper(c));
      continue;
    }
    if (!st_.word.empty()) {
      if (st_.number.empty()) {
        bool consumed = false;
        Flow flow = Flow::go_on;
        if (int e = resolve_word(c, consumed, flow)) return fail(e);
        if (flow != Flow::go_on) return flow;
        if (consumed) continue;
      } else {
        st_.word.clear();  // a word followed by digits stands for nothing
        st_.number.clear();
      }
    }
    if (c == '(') {
      // A number directly before '(' is an error, as no operator joins them.
      if (!st_.number.empty() || st_.bases.size() >= max_depth) return fail(error_expression);
      st_.bases.push_back(st_.ops.size());
      st_.expect_operand = true;
      continue;
    }
    // The operand must be pushed before the parenthesis, terminator or operator that ended the
    // number does its work.
    if (!st_.number.empty()) {
      double v = parse_decimal(st_.number);
      st_.number.clear();
      if (int e = push(v)) return fail(e);
    }
    if (c == ')') {
      if (st_.bases.empty()) return fail(error_expression);
      if (int e = reduce_frame(pp_, st_.ops, st_.bases.back(), st_.operands)) return fail(e);
      st_.bases.pop_back();
      st_.expect_operand = false;
      continue;
    }
    if (PPIsTerminator(c)) {
      Flow flow = end_statement(c);
      if (flow != Flow::go_on) return flow;
      st_ = Statement{};
      continue;
    }
    int width = 1;
    int code = PPOperatorCode(c, next, width);
    if (code == 0) return fail(error_unknown_operator);
    pos_ += static_cast<size_t>(width - 1);
    // Supplies the missing left side of a sign: "-5" is computed as 0-5.
    if (st_.expect_operand)
      if (int e = push(0)) return fail(e);
    if (int e = PPEvalOperator(pp_, code, st_.ops, base(), st_.operands)) return fail(e);
    st_.expect_operand = true;
  }
}

// The character limit takes precedence; the block limit counts only when max_chars is 0.
void size_split(Post& pp) {
  const MachineFileHeader& h = pp.mf.header;
  if (h.max_chars != 0) {
    if (pp.chars_written >= h.max_chars) PPSplitOutputFile(pp);
  } else if (h.max_blocks != 0 && pp.blocks_written >= h.max_blocks) {
    PPSplitOutputFile(pp);
  }
}

// Runs the lines of one event at the current nesting depth. Event numbers out of range and events
// without text do nothing and let the run go on.
Flow run_event(Post& pp, int e) {
  if (pp.stopped()) return Flow::abort;
  if (pp.vars[var::DEB] != 0 && e != 0 && !trace_event(pp, e)) return Flow::abort;
  if (e < 1 || e >= event_slots) return Flow::go_on;
  const EventEntry entry = pp.mf.events[e];
  if (entry.first < 0) return Flow::go_on;
  const std::vector<char>& text = pp.mf.text;
  size_t pos = static_cast<size_t>(entry.first);
  for (int l = 0; l < entry.lines && pos < text.size(); ++l) {
    size_t len = strnlen(&text[pos], text.size() - pos);
    std::string_view line(&text[pos], len);
    // Counts lines over all nested events, so events calling each other cannot run without end.
    if (++pp.template_lines > max_template_lines) return spend_budget(pp);
    if (pp.vars[var::DEB] != 0) {
      std::string traced(line);
      traced += "\r\n";
      if (!write_nc(pp, traced)) return Flow::abort;
    }
    Flow flow = LineScanner(pp, line).run();
    // An early end also skips the XOLD update and the size check below.
    if (flow == Flow::event_end || flow == Flow::abort) return flow;
    // Only a top-level line ends its block; the lines of a called event add to the block of the
    // line that called it.
    if (pp.nesting == 0) {
      double zero = 0;
      PPOutputAddress(pp, 0, zero);
    }
    if (pp.stopped()) return Flow::abort;
    pos += len + 1;
  }
  if (pp.nesting == 0) {
    // Copies nine consecutive variables, so the groups starting at X and at XOLD must keep the
    // same order.
    for (int k = 0; k < 9; ++k) pp.vars[var::XOLD + k] = pp.vars[var::X + k];
    size_split(pp);
  }
  return Flow::go_on;
}

}  // namespace

std::string trace_number(double v, bool five_decimals) {
  // The largest double needs 309 digits before the point, so 400 characters suffice. 1.5 becomes
  // "1.500" and is padded to six characters.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, five_decimals ? 5 : 3);
  std::string s(buf, r.ptr);
  if (s.size() < 6) s.insert(0, 6 - s.size(), ' ');
  return s;
}

short PPRunEvent(Post& pp, short event) {
  // The work limits start anew here. run_top_level_event leaves the counters alone, so split
  // events draw on the budget of the event that caused them.
  pp.event_calls = pp.template_lines = 0;
  run_event(pp, event);
  return 0;
}

void run_top_level_event(Post& pp, int event) {
  int nesting = pp.nesting;
  // Depth 0 makes each line of the split event end its own block even when a nested event caused
  // the split; the old depth is restored afterwards.
  pp.nesting = 0;
  run_event(pp, event);
  pp.nesting = nesting;
}

int PPOperatorCode(char c, char next, int& width) {
  width = 1;
  // Two-character operators are tried first, otherwise "<=" would be read as '<' followed by '='.
  if (next == '=') {
    width = 2;
    switch (c) {
      case '!': return op_not_equal;
      case '<': return op_less_equal;
      case '>': return op_greater_equal;
      case '=': return op_equal;
    }
    width = 1;
  }
  switch (c) {
    case '+': return op_plus;
    case '-': return op_minus;
    case '*': return op_times;
    case '/': return op_divide;
    case '<': return op_less;
    case '>': return op_greater;
    case '=': return op_take_right;
  }
  return 0;
}

// Plus and minus reduce the whole frame first, which makes "8-2-1" (8-2)-1 = 5. The other
// operators stop at a plus or minus, so "1+2*3" gives 7. Comparisons rank with times: "2+3>4" is
// 2+(3>4) = 2, and a sum to be compared needs parentheses.
int PPEvalOperator(Post& pp, int code, std::vector<int>& ops, size_t base, std::vector<double>& operands) {
  const bool low = code == op_plus || code == op_minus;
  while (ops.size() > base && (low || (ops.back() != op_plus && ops.back() != op_minus)))
    if (int e = reduce_top(pp, ops, operands)) return e;
  if (ops.size() >= max_operators) return error_expression;
  ops.push_back(code);
  return 0;
}

// A blank ends a statement, so an expression is written without blanks.
bool PPIsTerminator(char c) {
  return c == '\0' || c == ' ' || c == '\'' || c == ':' || c == ';' || c == '?';
}

int PPCommandWord(Post& pp, std::string_view word) {
  int w = PPLookupName(command_words(), word);
  double zero = 0;
  std::string text;
  switch (w) {
    case 0: return 2;
    case 4: PPOutputAddress(pp, 0, zero); return 0;
    case 6: ++pp.skip_counter; return 0;
    case 7: pp.skip_counter = 0; return 0;
    case 8:
      // Error codes are raised by 100 to keep them apart from the answers 0, 1 and 2.
      if (!time_text(pp.vars[var::TIME], text)) return 100 + error_expression;
      return append_block(pp, text) ? 100 + error_expression : 0;
    case 9: return append_block(pp, "0:0:0") ? 100 + error_expression : 0;
    case 11: return 1;
    case 12: {
      // The edit works on a copy, so a text that is too long leaves the block as it was.
      std::string edited = pp.block;
      PPInputBox(pp, "EDIT", edited, max_block);
      if (edited.size() > max_block) return 100 + error_expression;
      pp.block = std::move(edited);
      return 0;
    }
    case 13: PPSplitOutputFile(pp); return 0;
    case 15:
    case 16: {
      std::tm t = pp.host ? pp.host->local_time() : std::tm{};
      text = w == 15 ? two_digits(t.tm_mon + 1) + "/" + two_digits(t.tm_mday) + "/" + two_digits(t.tm_year)
                     : two_digits(t.tm_hour) + ":" + two_digits(t.tm_min) + ":" + two_digits(t.tm_sec);
      return append_block(pp, text) ? 100 + error_expression : 0;
    }
    default: return 0;  // words that do nothing here
  }
}

void PPInputBox(Post& pp, std::string_view label, std::string& text, size_t max_chars) {
  // Without a host the text keeps the value it came with.
  if (pp.host) pp.host->input_box(u"EDIT STRING", msg_widen(label), text, max_chars);
}

void PPShowError(Post& pp, int code) {
  int message = 0;
  switch (code) {
    case 1: message = 388; break;
    case 2: message = 389; break;
    case 6: message = 390; break;
    case 79: message = 391; break;
    case 89: message = 393; break;
    case 111: message = 392; break;
    default: return;
  }
  if (pp.host) pp.host->error_box(message_text(364), msg_format_int(message_text(message), code));
}

}  // namespace post
