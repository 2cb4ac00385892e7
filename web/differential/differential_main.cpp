// One run of the differential between the WebAssembly engine and the native one: the same
// program built for both, given the same seed and count, prints the same lines when the
// two agree. Each line is the FNV-1a hash of every result of a block of operations, so
// that a difference names its block; `--trace FIRST LAST` prints every result of those
// operations instead, to show it.
//
// The random numbers are mt19937_64's raw output, reduced here: the standard library's
// distributions differ between libstdc++ and libc++, the engine alone must not.
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "web/differential/operations.h"

int main(int argc, char** argv) {
  std::uint64_t seed = 0;
  std::uint64_t count = 0;
  std::uint64_t traceFirst = 1;
  std::uint64_t traceLast = 0;
  const auto number = [](const char* text, std::uint64_t& value) {
    const auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), value);
    return ec == std::errc() && *ptr == '\0';
  };
  bool ok = argc == 3 || (argc == 6 && std::string_view(argv[3]) == "--trace");
  ok = ok && number(argv[1], seed) && number(argv[2], count);
  if (ok && argc == 6) {
    ok = number(argv[4], traceFirst) && number(argv[5], traceLast);
  }
  if (!ok) {
    std::fprintf(stderr, "usage: differential SEED COUNT [--trace FIRST LAST]\n");
    return 2;
  }
  ringcore::differential::Run(seed, count, traceFirst, traceLast);
  return 0;
}
