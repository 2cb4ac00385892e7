/*
 * Assembles the advice prompt in one reserved string.
 */
#include "calc/advice_message.h"

namespace ringcore {

std::u16string AdvicePrompt(std::string_view number) {
  std::u16string prompt;
  prompt.reserve(kAdviceLead.size() + number.size() + kAdviceTail.size());
  prompt += kAdviceLead;
  for (const char c : number) {
    // Widening each char alone is enough because ASCII codes equal their UTF-16 units.
    prompt += static_cast<char16_t>(c);
  }
  prompt += kAdviceTail;
  return prompt;
}

}  // namespace ringcore
