#pragma once
// Values as the toolpath display and editors show them: lengths as the dialogs show them
// (shown_length), and message texts formatted through the checked formatter (a text of the
// message file is a format only when its conversions fit the values).
#include <string>

#include "frame/operation.hpp"
// Half of the last decimal shown: a typed value this close to the shown one was not changed.
double shown_half_unit();

// Message `number` formatted with two integers ("%d%d"), one real ("%f") or three ("%f%f%f").
std::u16string message_with(int number, int a, int b);
std::u16string message_with(int number, double v);
std::u16string message_with(int number, double x, double y, double z);

// "%f" of a value in the C locale.
std::u16string fixed_text(double v);
