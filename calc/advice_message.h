#pragma once

#include <cstdint>
#include <string>

namespace ringcore {

// The messages the engine reports. It words none of them: the window turns each into text
// in the chosen language (texts/), so the engine stays free of any language.
enum class MessageId : std::uint8_t {
  // The core-loss assessment's advice: choose a core material whose unit core loss is
  // below the figure (W/kg).
  CoreMaterialAdvice,
};

struct EngineMessage {
  MessageId id;
  // The message's number as the system writes it, ASCII: for the advice, the largest
  // allowed unit core loss in W/kg with three decimals, such as "5.892".
  std::string figure;

  friend bool operator==(const EngineMessage&, const EngineMessage&) = default;
};

}  // namespace ringcore
