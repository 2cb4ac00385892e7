#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "calc/batch_row.h"
#include "model/field_map.h"

namespace ringcore::bench {

// Row `index` of the batch benchmarks' catalogue, the same for the engine's own cost and
// for the command's table: a core of 40 to 300 mm with its supply, flux density, target and
// test coil, each cell given (PU keeps its default), in kGivenFields order.
inline std::array<std::string, kGivenFields.size()> CatalogueRow(std::uint64_t index) {
  std::uint64_t z = (index + 1) * 0x9E3779B97F4A7C15u;
  const auto next = [&z](std::uint64_t bound) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return z % bound;
  };
  const std::uint64_t outer = 40 + next(261);
  const std::uint64_t inner = 20 + next(outer - 30);
  const char* const voltages[] = {"220", "230", "110"};
  const char* const frequencies[] = {"50", "60"};
  const char* const densities[] = {"1.5", "1.6", "1.74"};
  return {std::to_string(outer),
          std::to_string(inner),
          std::to_string(10 + next(111)),
          voltages[next(3)],
          frequencies[next(2)],
          densities[next(3)],
          std::to_string(5 + next(196)),
          "24",
          ""};
}

// The catalogue's header: the given fields' symbols.
inline std::string CatalogueHeader() {
  std::string header;
  for (const FieldRef field : kGivenFields) {
    header += (header.empty() ? "" : ",") + std::string(EntryOf(field).symbol);
  }
  return header;
}

}  // namespace ringcore::bench
