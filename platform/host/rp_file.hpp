#pragma once
// The host's parameter files. Syntax:
//   [SECTION NAME]        a section line: a name in square brackets
//   KEY = value           a key line, split at the first '='; key and value are trimmed of
//                         blanks and keys compare exactly (case included)
// Other lines (blank lines, comments) are kept as they stand. Lines end with LF or CR LF when
// read; files are written with CR LF. Rows written by `RP_fupd_params` have the form
// KEY=v1,v2,... with integers as "%d", doubles as "%.15g" (C locale) and texts in double quotes.
// One file is loaded at a time; a section is selected with `RP_load_section`.
#include <cstdint>

#include "platform/host/host_export.hpp"

HOSTAPI int16_t RP_load_file_param(const char16_t* path);
HOSTAPI void RP_free_file();
// Selects the section whose line is `title` (e.g. "[DIRECTORIES]"). 0 when there is none.
HOSTAPI int16_t RP_load_section(const char16_t* title);
// The value of the first line of `key` in the section into `value` (capacity units). 0, with an
// empty value, when the key is missing or the value does not fit.
HOSTAPI int16_t RP_get_first_param(const char16_t* key, char16_t* value, int capacity);
// `value` = the key's number, or `fallback` when the key is missing or not a number. 1 when the
// number was read.
HOSTAPI int16_t RP_get_double(const char16_t* key, double* value, double fallback);
HOSTAPI int16_t RP_get_short(const char16_t* key, int16_t* value, int16_t fallback);
// Sets row `key` of the section from the values of `format`: 'i' and 'l' int, 'd' double,
// 's' text (const char16_t*). A text holding '"', CR or LF is refused (0).
HOSTAPI int16_t RP_fupd_params(const char16_t* key, const char* format, ...);
// Reads row `key`: 'i' and 'l' int32_t*, 'd' double*, 's' a char16_t* and its capacity (int).
HOSTAPI int16_t RP_fget_params(const char16_t* key, const char* format, ...);
HOSTAPI int16_t RP_delete_variable(const char16_t* key);
// Writes the loaded file back to its path. 1 on success; a failed write (a folder that cannot be
// written, a full disk) leaves the file at the path as it was.
HOSTAPI int16_t RP_write_section();
