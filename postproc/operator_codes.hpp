#pragma once
// The codes of the template language's operators on the interpreter's operator stack. The twelve
// functions come in the order of the function-name table (name_tables.hpp): function n of the
// table (1 to 12) has code op_sin - 1 + n.
namespace post {

enum operator_code : int {
  op_plus = 1,
  op_minus = 2,
  op_times = 3,
  op_divide = 4,
  op_sin = 5,  // SIN COS TAN ATN take and give degrees
  op_cos = 6,
  op_tan = 7,
  op_atn = 8,
  op_sqr = 9,
  op_rad = 10,
  op_deg = 11,
  op_int = 12,
  op_sgn = 13,
  op_abs = 14,
  op_acs = 15,  // ACS and ASN give radians
  op_asn = 16,
  op_not_equal = 17,
  op_less = 18,
  op_greater = 19,
  op_take_right = 20,  // a lone "=": the right operand
  op_less_equal = 21,
  op_greater_equal = 22,
  op_equal = 23,
};

// The code of function `n` of the function-name table.
constexpr int function_operator(int n) { return op_sin - 1 + n; }
constexpr bool is_function_operator(int code) { return code >= op_sin && code <= op_asn; }

}  // namespace post
