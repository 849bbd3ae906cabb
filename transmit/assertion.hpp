#pragma once
// Assertion reports and message boxes of the worker. A message box never blocks here: it becomes one
// line "caption | text" on stderr, appended as well to the log file named by VELDO_MSG_LOG.
namespace transmit {

inline constexpr const char* message_log_variable = "VELDO_MSG_LOG";

// Shows `text` (newlines become blanks) under `caption`.
void ShowMessage(const char* caption, const char* text);

// Caption "<product> Release <version/100, "%.02f"> - Assertion error"; text "FILE: <source>\nLINE:
// <line>", preceded by "\"<extra>\" " when an extra text is given. The caller goes on.
void ReportAssertion(const char* source, int line, const char* product = "ZEMO", int version = 720,
                     const char* extra = nullptr);

// An allocation failed: the assertion is reported and the worker ends (exit status 3).
[[noreturn]] void ReportAllocationFailure(const char* source, int line);

}  // namespace transmit
