#pragma once
// The template interpreter: fires events, scans their template lines statement by statement and
// evaluates the expressions of the template language.
#include <string>
#include <string_view>
#include <vector>

#include "postproc/post_state.hpp"

namespace post {

inline constexpr int error_unknown_operator = 79;  // also: AXES assigned badly
inline constexpr int error_unknown_word = 89;
inline constexpr int error_event_name = 111;

// Runs event `event` (built-in 1..111 or user 201..299) as a top-level event. Always 0; errors
// are shown by their code and end the failing line. Nothing runs after an output failure.
short PPRunEvent(Post& pp, short event);
// The same for the split events, which run at top level whatever calls the split.
void run_top_level_event(Post& pp, int event);

// Operator code of `c` followed by `next` (two-character operators use both); 0 when `c` is not an
// operator. `width` receives the characters used.
int PPOperatorCode(char c, char next, int& width);

// Pushes operator `code` onto the frame of `ops` that starts at `base`, first reducing what its
// precedence allows. Returns 0 or the error code.
int PPEvalOperator(Post& pp, int code, std::vector<int>& ops, size_t base, std::vector<double>& operands);

// Looks up a command word: 0 done, 1 end the event (SPLITC), 2 not a command word, or
// 100 + an error code.
int PPCommandWord(Post& pp, std::string_view word);

bool PPIsTerminator(char c);

// The one-field "EDIT STRING" dialog; `text` takes the field's content however it is closed.
void PPInputBox(Post& pp, std::string_view label, std::string& text, size_t max_chars);

// The error box for an interpreter or output code (1, 2, 6, 79, 89, 111); other codes show
// nothing.
void PPShowError(Post& pp, int code);

// Trace number text: "%6.3f" (or "%6.5f" with `five_decimals`) in the C locale.
std::string trace_number(double v, bool five_decimals);

}  // namespace post
