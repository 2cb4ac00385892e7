// Fuzzes the engine as the window drives it: a fresh field set, RecomputeCore on every
// Change, and a list of events decoded from the input, one a line:
//   I   Enter in I0, N Enter in NT, P Enter in PU: answered by the key rules, as the
//       window answers them (RunEnterSequence once Calculate is enabled, and so on)
//   C   a click on Calculate, once enabled: RunCalculate
//   s followed by a text, for any other first byte s: the text put into the editable field
//       number (s - 'a') modulo their count, in field map order: a OD, b ID, c HT, d LE,
//       e AE, f G, g VIN, h F, i B, j I0, k NT, l PFE, m PU, n PMAX.
// Each byte of a text is one UTF-16 unit; the byte 0x01 makes the next two bytes one
// unit, high byte first, so that a text can hold line feeds, CJK and lone surrogates.
// After every event the texts the system wrote are checked.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/core_geometry.h"
#include "calc/engine.h"
#include "calc/key_rules.h"
#include "calc/message_sink.h"
#include "calc/winding.h"
#include "fuzz_check.h"
#include "model/field_map.h"
#include "model/field_set.h"
#include "model/text_conversion.h"

namespace ringcore::fuzz {
namespace {

using enum FieldRef;

// A write raises a nested RecomputeCore for each Text1 result that changes in turn (LE,
// AE, G, LMIN), and the Enter sequence writes four Text1 fields, so a few dozen Change
// notifications are the most that one event ever causes; nesting that did not end
// would exceed any bound.
constexpr int kMaxChangesPerEvent = 64;

constexpr std::uint8_t kEscape = 0x01;

// The fields a person can type into: enabled and shown.
std::vector<FieldRef> EditableFields() {
  std::vector<FieldRef> refs;
  for (const FieldEntry& entry : FieldMap()) {
    if (FieldSet::IsEnabled(entry.ref) && FieldSet::IsVisible(entry.ref)) {
      refs.push_back(entry.ref);
    }
  }
  return refs;
}

// A text the system wrote: ASCII only, given back narrow.
std::string Ascii(std::u16string_view text) {
  std::string ascii;
  for (const char16_t c : text) {
    Check(c < 0x80, "the system wrote a text that is not ASCII", text);
    ascii += static_cast<char>(c);
  }
  return ascii;
}

// Checks each message: the advice, with a number written with three decimals that reads
// back as itself.
class CheckingSink : public MessageSink {
 public:
  void Show(const EngineMessage& message) override {
    Check(message.id == MessageId::CoreMaterialAdvice, "the engine reported another message");
    const std::string& number = message.figure;
    Check(!number.empty(), "the advice has no number");
    Check(!NamesNonFinite(std::string_view(number)), "the advice names a non-finite value", number);
    Check(FormatFixed(ReadNumber(number), Pattern::Thousandths) == number,
          "the advice number does not read back as itself", number);
  }
};

enum class Writer : std::uint8_t { Start, User, System };

struct Snapshot {
  std::array<std::u16string, kFieldCount> texts;
  bool calculate = false;
  bool print = false;
  bool operator==(const Snapshot&) const = default;
};

// The engine as the program starts it, with a count of the Change notifications of each
// event and a record of who wrote each field last.
class Session {
 public:
  Session() {
    m_fields.SubscribeChange([this](int) {
      Check(++m_changes <= kMaxChangesPerEvent, "nested runs of RecomputeCore do not end");
    });
    m_fields.SubscribeStateUpdated([this](StateItem item) { OnStateUpdated(item); });
  }

  void Type(FieldRef ref, std::u16string_view text) {
    const bool changes = m_fields.GetText(ref) != text;
    m_typed = ref;
    m_changes = 0;
    m_fields.SetText(ref, text);
    m_typed.reset();
    CheckWrittenTexts();
    if (changes && Text1Index(ref)) {
      // A Text1 change ends after nested runs of RecomputeCore; their result must be that
      // of one run, so one more run changes nothing.
      const Snapshot settled = Take();
      RecomputeCore(m_fields);
      Check(Take() == settled, "the nested runs of RecomputeCore left it unsettled");
    }
  }

  // Enter in a field, answered as the window answers it: by the key rules.
  void PressEnter(FieldRef field) {
    m_changes = 0;
    const KeyResponse response = RespondToKey(m_fields, field, kEnterKeyCode);
    RunKeyAction(response.action, m_fields, m_sink);
    CheckWrittenTexts();
  }

  void ClickCalculate() {
    if (!m_fields.GetEnabled(Button::Calculate)) {
      return;
    }
    m_changes = 0;
    RunCalculate(m_fields);
    CheckWrittenTexts();
    const Snapshot once = Take();
    RunCalculate(m_fields);
    Check(Take() == once, "a second Calculate on unchanged inputs changed the state");
  }

 private:
  void OnStateUpdated(StateItem item) {
    if (const auto* button = std::get_if<Button>(&item)) {
      // Notified only on a change, and both start disabled: a notice that leaves a button
      // disabled means it was disabled again.
      Check(m_fields.GetEnabled(*button), "a button was disabled again");
      return;
    }
    const FieldRef ref = std::get<FieldRef>(item);
    // The typed text is stored and notified before the Change that it raises.
    m_writer[IndexOf(ref)] = m_typed == ref ? Writer::User : Writer::System;
    if (m_typed == ref) {
      m_typed.reset();
    }
  }

  Snapshot Take() const {
    Snapshot snapshot;
    for (const FieldEntry& entry : FieldMap()) {
      snapshot.texts[IndexOf(entry.ref)] = m_fields.GetText(entry.ref);
    }
    snapshot.calculate = m_fields.GetEnabled(Button::Calculate);
    snapshot.print = m_fields.GetEnabled(Button::Print);
    return snapshot;
  }

  void CheckWrittenTexts() const {
    for (const FieldEntry& entry : FieldMap()) {
      if (m_writer[IndexOf(entry.ref)] != Writer::System) {
        continue;
      }
      const std::u16string& text = m_fields.GetText(entry.ref);
      Check(!NamesNonFinite(std::u16string_view(text)),
            "the system wrote the text of a non-finite value", text);
      Check(entry.pattern.has_value(), "the system wrote a field that has no pattern",
            entry.symbol);
      // Enter in I0 clears N1 first; without a core it writes no turns behind that.
      if (entry.ref == N1 && text.empty()) {
        continue;
      }
      const std::string ascii = Ascii(text);
      const double number = ReadNumber(ascii);
      const bool fixed = ascii == FormatFixed(number, *entry.pattern) + std::string(entry.suffix);
      // The total core loss is written once from the allowable core loss in general form.
      const bool general = entry.ref == PFE && ascii == FormatGeneral(number);
      if (!fixed && !general) {
        Fail("a result text does not read back as the number it shows",
             std::string(entry.symbol) + " " + ascii);
      }
    }
  }

  Engine m_engine;
  FieldSet& m_fields = m_engine.Fields();
  CheckingSink m_sink;
  std::array<Writer, kFieldCount> m_writer{};
  std::optional<FieldRef> m_typed;
  int m_changes = 0;
};

// Reads the events of one input in turn.
class EventReader {
 public:
  EventReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  bool AtEnd() const { return m_pos >= m_size; }
  std::uint8_t Next() { return m_data[m_pos++]; }

  // The rest of the line as UTF-16 units, the line feed that ends it consumed.
  std::u16string Text() {
    std::u16string text;
    while (!AtEnd()) {
      const std::uint8_t byte = Next();
      if (byte == '\n') {
        break;
      }
      if (byte == kEscape && m_pos + 2 <= m_size) {
        const auto high = Next();
        const auto low = Next();
        text += static_cast<char16_t>(high << 8 | low);
      } else {
        text += static_cast<char16_t>(byte);
      }
    }
    return text;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

}  // namespace
}  // namespace ringcore::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ringcore::fuzz;
  static const std::vector<ringcore::FieldRef> editable = EditableFields();
  Session session;
  EventReader events(data, size);
  while (!events.AtEnd()) {
    const std::uint8_t selector = events.Next();
    switch (selector) {
      case '\n':
        break;
      case 'I':
        events.Text();
        session.PressEnter(ringcore::FieldRef::I0);
        break;
      case 'N':
        events.Text();
        session.PressEnter(ringcore::FieldRef::NT);
        break;
      case 'P':
        events.Text();
        session.PressEnter(ringcore::FieldRef::PU);
        break;
      case 'C':
        events.Text();
        session.ClickCalculate();
        break;
      default: {
        const auto field = static_cast<std::uint8_t>(selector - 'a') % editable.size();
        session.Type(editable[field], events.Text());
        break;
      }
    }
  }
  return 0;
}
