#pragma once
// The questions and boxes of the triangle-file readers, all titled with message 76.
#include <cstdint>

// A host question (dialog kind 260) with the text of `message`; true when answered yes.
bool ask_import_question(int message);

// A box with the text of `message` and a number (a line or facet number).
void show_import_error(int message, long number);

// An error box with the text of `message`.
void show_import_message(int message);
// An error box with the text of `message` and the path.
void show_import_path_error(int message, const char16_t* path);
