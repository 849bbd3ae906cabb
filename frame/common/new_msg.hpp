#pragma once
// Numbered message tables read from "NNN, text" files. Each library that links this module has its
// own tables; index 0 is the only table.
#include <cstdint>

// Loads `dir` + separator + `name` into table `table`. Returns 1 on success; 0 when the table is
// already loaded (nothing changes), the index is not a table, or the file cannot be opened.
short msg_load(short table, const char16_t* dir, const char16_t* name);

// Cuts `line` in place into its number and text. Returns 0 for a message line (out-arguments set)
// and -1 for a line to ignore (no comma, no text after the comma, or a negative number).
short msg_parse_line(char16_t* line, short* number, char16_t** text);

// The text read as a decimal integer (leading blanks, optional sign, digits up to the first other
// character; no digits give 0). Values beyond int saturate.
int msg_atoi(const char16_t* text);

// The text of message `number`: null when the table is not loaded; a placeholder when the number
// has no text. Valid until the table is freed.
const char16_t* msg_get(short table, short number);

// The same, never null: an unloaded table gives the placeholder text as well.
const char16_t* msg_text(short table, short number);

// Releases a loaded table; an unloaded one is left alone.
void msg_free(short table);
