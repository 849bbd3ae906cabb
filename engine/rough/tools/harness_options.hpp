#pragma once
// Command-line options of the measurement harnesses, from one table per harness: each option
// names its target, and the usage text is printed from the same table.
#include <span>
#include <string>
#include <variant>
#include <vector>

struct harness_option {
  std::string name;        // "--diameter"
  std::string value_name;  // "D" in the usage text; values are numbers, words or texts
  std::string help;
  // A number, an integer, a word (one of choices when there are any), a flag without a value,
  // or a fixed count of numbers.
  std::variant<double*, int*, std::string*, bool*, std::span<double>> target;
  std::vector<std::string> choices = {};
  bool* given = nullptr;  // set when the option appears
};

// Fills the targets from argv; the words that are no option go to positional, in order. "" when
// all is well, else what is wrong (an unknown option, a missing or bad value, a word not among
// the choices).
std::string parse_harness_options(int argc, char** argv, const std::vector<harness_option>& options,
                                  std::vector<std::string>& positional);

// "usage: PROGRAM POSITIONAL [options]" and one line per option with its help and default.
std::string harness_usage(const char* program, const std::string& positional, const std::vector<harness_option>& options);
