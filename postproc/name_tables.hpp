#pragma once
// Width-prefixed name tables of the template language: the first character is the width ('0' + w,
// 'D' standing for 20), followed by the names, each blank-padded to the width.
#include <string>
#include <string_view>

namespace post {

// 1-based position of `word` (blank-padded to the width) in `table`, or 0. A word longer than the
// width is never found.
int PPLookupName(std::string_view table, std::string_view word);

// The name at 1-based `position`, with its padding; empty when there is none.
std::string_view table_name(std::string_view table, int position);

// Appends `name` blank-padded to 20 characters to a width-20 table.
void append_event_name(std::string& table, std::string_view name);

const std::string& event_names();            // built-in events 1..111
std::string_view variable_names();           // variables 1..244
std::string_view command_words();            // 1..21
std::string_view function_names();           // operator codes 5..16, in order
inline constexpr std::string_view input_word = "3INP";

inline constexpr int variable_count = 244;
inline constexpr int builtin_events = 111;
inline constexpr int first_user_event = 201;
inline constexpr int max_user_events = 99;
inline constexpr int event_slots = 300;
inline constexpr int user_name_width = 20;

// Variables with a meaning to the library itself.
namespace var {
inline constexpr int N = 1, X = 2, W = 10, AXES = 65, CORRD = 80, XOLD = 82, DEB = 105, TIME = 110,
                     FACE = 112, NSTA = 200, NMAX = 201, DEBDP = 221, MAXSS = 229;
}

// Events fired by the library itself.
namespace event {
inline constexpr int STARTPP = 1, ENDPP = 2, STARTTOOL = 3, ENDTOOL = 4, START_DIV_FILE = 7,
                     END_DIV_FILE = 8, GOTO_XYZAB_RAP = 13, GOTO_XYZAB_WRK = 14,
                     OPERATION_BEGIN = 63, OPERATION_END = 64;
}

}  // namespace post
