#pragma once

#include <cstdint>

namespace ringcore::differential {

// Runs `count` random operations from `seed`: text conversions of hostile texts (ties,
// extremes, subnormals, overflow, surrogates), formatting of chosen doubles, and field
// edits, keys and the Calculate button on an engine. Prints one hash line per block of
// operations and a last line with the total; operations traceFirst to traceLast (counted
// from 0) are printed in full instead.
void Run(std::uint64_t seed, std::uint64_t count, std::uint64_t traceFirst,
         std::uint64_t traceLast);

}  // namespace ringcore::differential
