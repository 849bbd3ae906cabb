#pragma once
// The values of the browser's listing as texts (C locale).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

// A value the host keeps as a float, as the double its shortest decimal text stands for, so a
// feed of 1.2 shows as 1200 mm and not as the float's 1200.0000477.
double widened(float value);
// A length in metres, shown in the user's unit as "%6.5f".
std::u16string length_value(double metres);
// An angle in radians, shown in degrees as "%6.5f".
std::u16string angle_value(double radians);
// A plain number as "%6.5f" (not converted).
std::u16string number_value(double value);
// A whole number as "%d".
std::u16string whole_value(int value);
// The text of message `number`; empty for 0.
std::u16string message_value(int number);
// A switch: the text of message `on` when it is set, else of `off`.
std::u16string switch_value(int16_t value, int on, int off);
// A choice: the text of the message paired with `value`, empty when no pair has it.
std::u16string choice_value(int value, std::initializer_list<std::pair<int, int>> value_to_message);
