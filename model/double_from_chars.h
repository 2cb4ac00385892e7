#pragma once

#include <charconv>

namespace ringcore {

// std::from_chars for a double in the general format, with its results: correctly rounded
// to nearest, ties to even; a number beyond the largest finite double, or a nonzero one
// that rounds to zero, gives errc::result_out_of_range; subnormals are read as they are.
// Where the standard library lacks the floating-point overload (libc++ 14, as the
// WebAssembly build has it), fast_float reads the number and the out-of-range results of
// the native library are restored on top of it (RINGCORE_FAST_FLOAT_FROM_CHARS).
#if RINGCORE_FAST_FLOAT_FROM_CHARS
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value);
#else
inline std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#endif

}  // namespace ringcore
