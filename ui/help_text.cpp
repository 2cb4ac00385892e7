#include "ui/help_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QChar>

namespace ringcore::ui {
namespace {

constexpr int kIndent = 2;
constexpr int kGap = 2;

// The wide and fullwidth ranges of Unicode's East Asian Width that Chinese text meets:
// Hangul Jamo, the CJK blocks with their punctuation, Hangul syllables, compatibility
// ideographs and forms, fullwidth forms, and the supplementary ideographic planes.
constexpr std::array<std::pair<char32_t, char32_t>, 10> kWideRanges = {{
    {0x1100, 0x115F},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0x20000, 0x3FFFD},
}};

bool IsWide(char32_t code) {
  if ((code >= 0xFF00 && code <= 0xFF60) || (code >= 0xFFE0 && code <= 0xFFE6)) {
    return true;
  }
  return std::any_of(kWideRanges.begin(), kWideRanges.end(), [code](const auto& range) {
    return code >= range.first && code <= range.second;
  });
}

int CodeWidth(char32_t code) {
  switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
      return 0;
    default:
      return IsWide(code) ? 2 : 1;
  }
}

// Breaks `text` into lines of at most `width` columns: at the last space that fits, else
// after the last wide character that fits, else (a word longer than the line) where it
// overflows.
QStringList WrapLines(const QString& text, int width) {
  QStringList lines;
  QString line;
  int lineWidth = 0;
  qsizetype lastBreak = -1;  // in `line`: where the next line may start
  for (const char32_t code : text.toUcs4()) {
    const int codeWidth = CodeWidth(code);
    if (lineWidth + codeWidth > width && !line.isEmpty()) {
      const qsizetype cut = lastBreak > 0 ? lastBreak : line.size();
      lines.append(line.left(cut).trimmed());
      line = line.mid(cut).trimmed();
      lineWidth = DisplayWidth(line);
      lastBreak = -1;
    }
    if (code == U' ' && line.isEmpty()) {
      continue;
    }
    line += QString::fromUcs4(&code, 1);
    lineWidth += codeWidth;
    if (code == U' ' || IsWide(code)) {
      lastBreak = line.size();
    }
  }
  if (!line.trimmed().isEmpty()) {
    lines.append(line.trimmed());
  }
  return lines;
}

}  // namespace

int DisplayWidth(QStringView text) {
  int width = 0;
  for (const char32_t code : text.toUcs4()) {
    width += CodeWidth(code);
  }
  return width;
}

QString FormatOptions(const QList<HelpOption>& options, int columns) {
  int namesWidth = 0;
  for (const HelpOption& option : options) {
    namesWidth = std::max(namesWidth, DisplayWidth(option.names));
  }
  const int column = kIndent + namesWidth + kGap;
  const QString margin(column, QLatin1Char(' '));
  QString table;
  for (const HelpOption& option : options) {
    const QString names = QString(kIndent, QLatin1Char(' ')) + option.names;
    QString lead = names + QString(column - DisplayWidth(names), QLatin1Char(' '));
    for (const QString& line : WrapLines(option.description, std::max(columns - column, 20))) {
      table += lead + line + QLatin1Char('\n');
      lead = margin;
    }
  }
  return table;
}

}  // namespace ringcore::ui
