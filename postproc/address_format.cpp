/*
 * Turns a value into an address word and reports the number its digits stand for. The value is
 * scaled by its decimals and rounded to an integer, and the digits are cut from that integer's
 * text, so the flags only decide sign, separator and which zeros stay. fits_format applies the
 * same scaling, which lets callers test a value first.
 */
#include "postproc/address_format.hpp"

#include <cmath>
#include <cstdint>

namespace post {
namespace {

double power_of_ten(int d) {
  double p = 1;
  for (int i = 0; i < d; ++i) p *= 10;
  return p;
}

}  // namespace

bool fits_format(const AddressFormat& f, double value) {
  return std::fabs(value) * power_of_ten(format_decimals(f.flags)) < max_scaled_value;
}

FormattedWord format_address(const AddressFormat& f, double value) {
  FormattedWord out;
  std::string& s = out.text;
  s = std::string(field_text(f.name));
  const uint16_t flags = f.flags;
  const int decimals = format_decimals(flags), digits = format_digits(flags);
  const int sep = format_separator(flags);

  double v = value * power_of_ten(decimals);
  // Rounds half away from zero: 12.3456 with 3 decimals gives 12346. The limit also keeps the cast
  // within 64 bits, and a NaN fails the comparison and becomes 0.
  double magnitude = std::fabs(v) + 0.5;
  int64_t k = magnitude < max_scaled_value ? static_cast<int64_t>(magnitude) : 0;

  if (sep == 3) {
    // This separator kind writes the low byte as one character, so 65 adds 'A' and 0 adds nothing.
    if (char c = static_cast<char>(k & 0xFF); c != 0) s.push_back(c);
    out.written = static_cast<double>(k);
    return out;
  }

  // The sign follows the rounded number, so -0.0004 with 3 decimals gets no minus.
  int sign = k == 0 ? 0 : (v < 0 ? -1 : 1);
  if (flags & flag::invert_sign) sign = -sign;
  if (sign < 0) s.push_back('-');
  else if (flags & flag::plus_sign) s.push_back('+');

  // The last i + d digits of k, zero-padded; higher digits are not written.
  int i = digits, d = decimals;
  std::string all = std::to_string(k);
  size_t width = static_cast<size_t>(i + d);
  if (all.size() < width) all.insert(0, width - all.size(), '0');
  std::string kept = all.substr(all.size() - width);
  if (sep == 0 && !(flags & flag::leading_zeros)) {
    // With 5 digits and 3 decimals, 1.5 becomes 00001500 and is written 1500; with d at 0 its
    // trailing zeros are kept.
    i += d;  // implied decimals without leading zeros: one run of digits
    d = 0;
  }

  std::string_view integer(kept.data(), static_cast<size_t>(i));
  if (!(flags & flag::leading_zeros)) {
    while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
    if (integer.empty() && (flags & flag::zero_as_0)) integer = "0";
  }
  s += integer;
  size_t separator_at = std::string::npos;
  if (sep == 1 || sep == 2) {
    separator_at = s.size();
    s.push_back(sep == 1 ? '.' : ',');
  }
  s.append(kept, static_cast<size_t>(i), static_cast<size_t>(d));

  if (!(flags & flag::keep_trailing_zeros)) {
    int removed = 0;
    // At most d zeros go, so 100.000 shrinks to 100 and never to 1.
    while (removed < d && !s.empty() && s.back() == '0') {
      s.pop_back();
      ++removed;
    }
    if (removed == d && !(flags & flag::keep_separator) && separator_at != std::string::npos &&
        separator_at == s.size() - 1)
      s.pop_back();
  }

  int64_t limit = 1;
  for (size_t w = 0; w < width && limit < INT64_MAX / 10; ++w) limit *= 10;
  // The remainder matches the digits kept: 1234567 in 3 + 2 digits is written as 345.67.
  double magnitude_written = static_cast<double>(k % limit) / power_of_ten(decimals);
  out.written = v < 0 ? -magnitude_written : magnitude_written;
  return out;
}

}  // namespace post
