#include "web/differential/operations.h"

#include <array>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/engine.h"
#include "calc/key_rules.h"
#include "calc/winding.h"
#include "model/text_conversion.h"

namespace ringcore::differential {
namespace {

constexpr std::uint64_t kBlock = 10000;
// A fresh engine every so many engine operations, so that start states recur.
constexpr std::uint64_t kEngineLife = 400;

// mt19937_64's raw output is the same everywhere; its reductions here are this file's own.
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_engine(seed) {}
  std::uint64_t Next() { return m_engine(); }
  std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
  bool OneIn(std::uint64_t n) { return Below(n) == 0; }

 private:
  std::mt19937_64 m_engine;
};

// Texts that sit on the edges of the conversions: ties at each pattern's decimals, the
// ends of the double range, subnormals and their half-way points, and what from_chars
// must refuse.
constexpr std::array<std::u16string_view, 40> kEdgeTexts = {
    u"0.0005",
    u"0.0015",
    u"2.5",
    u"0.125",
    u"-0.0625",
    u"1.7976931348623157e308",
    u"1.7976931348623158e308",
    u"1.7976931348623158079e308",
    u"1.797693134862315807937289714053e308",
    u"1.7976931348623159e308",
    u"-1e309",
    u"1e999999999999",
    u"4.9406564584124654e-324",
    u"2.4703282292062327e-324",
    u"2.4703282292062328e-324",
    u"2.47032822920623272088e-324",
    u"-2.4703282292062329e-324",
    u"2.2250738585072011e-308",
    u"2.2250738585072014e-308",
    u"1e-400",
    u"-1e-99999999999",
    u"0e999",
    u"0.000e-999",
    u"-0",
    u"9007199254740993",
    u"9007199254740992.5",
    u"1.0000000000000001",
    u"0.30000000000000004",
    u"123456789012345678901234567890",
    u"inf",
    u"nan",
    u"0x1p3",
    u"1e",
    u"1e+",
    u"+.5",
    u"-.",
    u"..1",
    u" 1 2 . 5 e 3 ",
    u"\t7\n",
    u"",
};

constexpr std::array<std::u16string_view, 12> kWords = {
    u"CM", u"CM^2", u"KG", u"TS", u" W", u"A", u"V", u"x", u"铁芯", u"１２", u"\u00a0", u"\ufeff",
};

void AppendDigits(std::u16string& text, Random& random, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    text.push_back(static_cast<char16_t>(u'0' + random.Below(10)));
  }
}

std::u16string HostileText(Random& random) {
  std::u16string text;
  const std::uint64_t pieces = 1 + random.Below(6);
  for (std::uint64_t piece = 0; piece < pieces; ++piece) {
    switch (random.Below(12)) {
      case 0:
      case 1:
        AppendDigits(text, random, random.OneIn(40) ? 1 + random.Below(800) : 1 + random.Below(20));
        break;
      case 2:
        text.push_back(u'.');
        break;
      case 3: {
        text.push_back(random.OneIn(2) ? u'e' : u'E');
        if (!random.OneIn(3)) {
          text.push_back(random.OneIn(2) ? u'-' : u'+');
        }
        static constexpr std::array<std::u16string_view, 8> kExponents = {
            u"308", u"309", u"324", u"323", u"330", u"400", u"99999999999999999999", u"0"};
        if (random.OneIn(2)) {
          text += kExponents[random.Below(kExponents.size())];
        } else {
          AppendDigits(text, random, 1 + random.Below(4));
        }
        break;
      }
      case 4:
        text.push_back(random.OneIn(2) ? u'-' : u'+');
        break;
      case 5:
        text.push_back(std::array{u' ', u'\t', u'\n', u'\r'}[random.Below(4)]);
        break;
      case 6:
        text += kWords[random.Below(kWords.size())];
        break;
      case 7:
        // A lone surrogate, high or low, or a pair.
        text.push_back(static_cast<char16_t>(0xd800 + random.Below(0x800)));
        if (random.OneIn(2)) {
          text.push_back(static_cast<char16_t>(0xdc00 + random.Below(0x400)));
        }
        break;
      case 8:
        text.push_back(static_cast<char16_t>(random.Below(0x10000)));
        break;
      default:
        text += kEdgeTexts[random.Below(kEdgeTexts.size())];
        break;
    }
  }
  return text;
}

// A number as a person types one into a field: a few digits, maybe a point and decimals.
std::u16string PlainText(Random& random) {
  std::u16string text;
  AppendDigits(text, random, 1 + random.Below(4));
  if (random.OneIn(2)) {
    text.push_back(u'.');
    AppendDigits(text, random, random.Below(4));
  }
  return text;
}

// A double that formatting finds hard: any bit pattern, a dyadic value on a tie of some
// pattern, a subnormal, one near the largest double or near a power of ten.
double ChosenDouble(Random& random) {
  double value = 0.0;
  switch (random.Below(6)) {
    case 0:
      value = std::bit_cast<double>(random.Next());
      break;
    case 1: {
      // Drawn one after the other: the order of a call's arguments is the compiler's.
      const auto mantissa = static_cast<double>(random.Below(std::uint64_t{1} << 40));
      value = std::ldexp(mantissa, -static_cast<int>(random.Below(14)));
      break;
    }
    case 2:
      value = std::bit_cast<double>(random.Below(std::uint64_t{1} << 52));
      break;
    case 3:
      value = std::nextafter(std::numeric_limits<double>::max(), 0.0);
      for (std::uint64_t steps = random.Below(1000); steps > 0; --steps) {
        value = std::nextafter(value, 0.0);
      }
      break;
    case 4: {
      // By steps of ten rather than std::pow, whose last bit is the maths library's.
      value = 1.0;
      const std::uint64_t power = random.Below(40);
      for (std::uint64_t i = 0; i < power; ++i) {
        value *= 10.0;
      }
      for (std::uint64_t i = 0; i < 20; ++i) {
        value /= 10.0;
      }
      for (std::uint64_t steps = random.Below(5); steps > 0; --steps) {
        value = std::nextafter(value, random.OneIn(2) ? 0.0 : HUGE_VAL);
      }
      break;
    }
    default:
      value = static_cast<double>(random.Below(100000000)) / 1000.0 + 0.0005;
      break;
  }
  if (!std::isfinite(value)) {
    value = 0.0;
  }
  return random.OneIn(2) ? -value : value;
}

class Report {
 public:
  void Bits(double value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64 " ", std::bit_cast<std::uint64_t>(value));
    m_line += text;
  }
  void Optional(const std::optional<double>& value) {
    if (value) {
      Bits(*value);
    } else {
      m_line += "- ";
    }
  }
  void Text(std::string_view text) {
    m_line += text;
    m_line += ' ';
  }
  void Text(std::u16string_view text) {
    char unit[8];
    for (const char16_t c : text) {
      std::snprintf(unit, sizeof unit, "%x.", static_cast<unsigned>(c));
      m_line += unit;
    }
    m_line += ' ';
  }
  std::string Take() { return std::exchange(m_line, std::string()); }

 private:
  std::string m_line;
};

std::string Narrow(std::u16string_view text) {
  std::string narrow;
  for (const char16_t c : text) {
    narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return narrow;
}

void Convert(Random& random, Report& report) {
  const std::u16string text = HostileText(random);
  const std::string narrow = Narrow(text);
  report.Text("read");
  report.Text(text);
  report.Bits(ReadNumber(text));
  report.Bits(ReadNumber(narrow));
  report.Bits(ReadNumberByScan(text));
  report.Optional(ReadStrict(text));
  report.Optional(ReadStrict(narrow));
  report.Optional(ReadStrictByScan(text));
}

void Format(Random& random, Report& report) {
  const double value = ChosenDouble(random);
  report.Text("format");
  report.Bits(value);
  for (const Pattern pattern :
       {Pattern::Whole, Pattern::Tenths, Pattern::Hundredths, Pattern::Thousandths}) {
    report.Text(FormatFixed(value, pattern));
  }
  report.Text(FormatGeneral(value));
}

class Recorder : public MessageSink {
 public:
  void Show(const EngineMessage& message) override { messages.push_back(message); }
  std::vector<EngineMessage> messages;
};

// The fields a person can type into or press a key in: Text1 and Text2.
constexpr std::uint64_t kShownFields = kText1Count + kText2Count;

void Drive(Engine& engine, Random& random, Report& report) {
  FieldSet& fields = engine.Fields();
  Recorder recorder;
  const auto field = static_cast<FieldRef>(random.Below(kShownFields));
  switch (random.Below(8)) {
    case 0:
    case 1:
    case 2:
    case 3: {
      const std::u16string text = random.OneIn(4) ? HostileText(random) : PlainText(random);
      report.Text("set");
      report.Text(text);
      fields.SetText(field, text);
      break;
    }
    case 4:
    case 5:
    case 6: {
      const int key = random.OneIn(8) ? static_cast<int>(random.Below(128)) : kEnterKeyCode;
      const KeyResponse response = RespondToKey(fields, field, key);
      report.Text("key");
      if (response.focus) {
        report.Text(std::string(1, static_cast<char>('A' + response.focus->index())));
        report.Text(std::to_string(
            std::visit([](auto target) { return static_cast<int>(target); }, *response.focus)));
      }
      report.Text(std::to_string(static_cast<int>(response.action)));
      RunKeyAction(response.action, fields, recorder);
      break;
    }
    default:
      report.Text("calculate");
      if (fields.GetEnabled(Button::Calculate)) {
        RunCalculate(fields);
      }
      break;
  }
  report.Text(std::to_string(static_cast<int>(field)));
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    report.Text(fields.GetText(static_cast<FieldRef>(i)));
  }
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    report.Text(fields.GetEnabled(static_cast<Button>(i)) ? "1" : "0");
  }
  for (const EngineMessage& message : recorder.messages) {
    report.Text(std::to_string(static_cast<int>(message.id)));
    report.Text(message.figure);
  }
}

class Hash {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      m_value = (m_value ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    }
  }
  std::uint64_t Value() const { return m_value; }

 private:
  std::uint64_t m_value = 0xcbf29ce484222325;
};

}  // namespace

void Run(std::uint64_t seed, std::uint64_t count, std::uint64_t traceFirst,
         std::uint64_t traceLast) {
  Random random(seed);
  Report report;
  Hash block;
  Hash total;
  auto engine = std::make_unique<Engine>();
  std::uint64_t engineOperations = 0;
  for (std::uint64_t operation = 0; operation < count; ++operation) {
    const std::uint64_t kind = random.Below(10);
    if (kind < 4) {
      Convert(random, report);
    } else if (kind < 6) {
      Format(random, report);
    } else {
      if (++engineOperations % kEngineLife == 0) {
        engine = std::make_unique<Engine>();
      }
      Drive(*engine, random, report);
    }
    const std::string line = report.Take();
    block.Add(line);
    total.Add(line);
    if (operation >= traceFirst && operation <= traceLast) {
      std::printf("%" PRIu64 " %s\n", operation, line.c_str());
    }
    if ((operation + 1) % kBlock == 0 || operation + 1 == count) {
      std::printf("block %" PRIu64 " %016" PRIx64 "\n", operation / kBlock, block.Value());
      block = Hash();
    }
  }
  std::printf("total %" PRIu64 " %016" PRIx64 "\n", count, total.Value());
}

}  // namespace ringcore::differential
