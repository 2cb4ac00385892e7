#include "calc/batch_row.h"

#include "calc/engine.h"
#include "calc/key_rules.h"
#include "calc/message_sink.h"

namespace ringcore {
namespace {

// Takes the advice box's figure as the window shows it.
class AdviceRecorder : public MessageSink {
 public:
  explicit AdviceRecorder(std::string& figure) : m_figure(figure) {}
  void Show(const EngineMessage& message) override {
    if (message.id == MessageId::CoreMaterialAdvice) {
      m_figure = message.figure;
    }
  }

 private:
  std::string& m_figure;
};

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void Type(FieldSet& fields, FieldRef ref, std::u16string_view text) {
  std::size_t end = 0;
  while (end < text.size()) {
    end += IsHighSurrogate(text[end]) && end + 1 < text.size() && IsLowSurrogate(text[end + 1]) ? 2
                                                                                                : 1;
    fields.SetText(ref, text.substr(0, end));
  }
}

}  // namespace

void RunRow(const GivenTexts& given, RowResult& result) {
  Engine engine;
  FieldSet& fields = engine.Fields();
  for (const FieldRef ref : kGivenFields) {
    Type(fields, ref, given[IndexOf(ref)]);
  }
  result.advice.clear();
  AdviceRecorder advice(result.advice);
  const KeyResponse response = RespondToKey(fields, FieldRef::I0, kEnterKeyCode);
  RunKeyAction(response.action, fields, advice);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    result.texts[i] = fields.GetText(static_cast<FieldRef>(i));
  }
}

}  // namespace ringcore
