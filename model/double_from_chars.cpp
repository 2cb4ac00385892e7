#include "model/double_from_chars.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace ringcore {

// fast_float gives infinity for an overflow and zero for an underflow, both without an
// error; the native library reports both as out of range and leaves the value alone.
// Zero counts as an underflow only when the mantissa has a nonzero digit ("1e-400"), not
// for a written zero ("0e-400", "0.000").
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
  double read = 0.0;
  const auto result = fast_float::from_chars(first, last, read, fast_float::chars_format::general);
  if (result.ec != std::errc()) {
    return {result.ptr, result.ec};
  }
  const char* mantissaEnd =
      std::find_if(first, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
  const bool nonZeroDigit =
      std::any_of(first, mantissaEnd, [](char c) { return c >= '1' && c <= '9'; });
  if (std::isinf(read) || (read == 0.0 && nonZeroDigit)) {
    return {result.ptr, std::errc::result_out_of_range};
  }
  value = read;
  return {result.ptr, std::errc()};
}

}  // namespace ringcore
