#pragma once
// Engine parameters are process-wide, so a test that sets some must give them back whatever
// happens in it: a guard takes every parameter's value when it is made and puts it back when
// it goes (also when a failed assertion ends the test early). As a fixture member it covers the
// fixture's SetUp and TearDown too.
#include <cstdint>
#include <vector>

#include "engine/core/named_parameter.hpp"

class engine_parameters_guard {
 public:
  engine_parameters_guard();
  ~engine_parameters_guard();
  engine_parameters_guard(const engine_parameters_guard&) = delete;
  engine_parameters_guard& operator=(const engine_parameters_guard&) = delete;

 private:
  struct saved_value {
    kez_param* param;
    std::int32_t kind;
    std::int32_t int_value;
    double double_value;
  };
  std::vector<saved_value> saved_;
};
