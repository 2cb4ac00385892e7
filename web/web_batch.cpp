#include "web/web_batch.h"

#include <utility>

#include "model/text_conversion.h"
#include "web/abi_constants.h"

namespace ringcore::web {

void WebBatch::Start() {
  m_columns.clear();
  m_rows.clear();
  m_output.clear();
  m_problems.clear();
  m_table = std::make_unique<BatchTable>(BatchTable::Handlers{
      [this](std::string_view bytes) { m_output.append(bytes); },
      [this](const std::vector<BatchColumn>& columns) { TakeColumns(columns); },
      [this](const BatchRow& row) { TakeRow(row); },
      [this](const BatchProblem& problem) { m_problems.push_back(problem); }});
}

void WebBatch::Feed(std::string_view bytes) {
  if (m_table) {
    m_table->Feed(bytes);
  }
}

void WebBatch::Finish() {
  if (m_table) {
    m_table->Finish();
    m_table.reset();
  }
}

void WebBatch::TakeColumns(const std::vector<BatchColumn>& columns) {
  m_columns.clear();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const BatchColumn& column = columns[i];
    switch (column.kind) {
      case BatchColumnKind::Number:
        for (ViewColumn& shown : m_columns) {
          if (shown.field == static_cast<std::int32_t>(column.field)) {
            shown.number = i;
          }
        }
        break;
      case BatchColumnKind::Text:
        m_columns.push_back({column.name, static_cast<std::int32_t>(column.field), i, {}});
        break;
      case BatchColumnKind::Passed:
      case BatchColumnKind::Advice:
      case BatchColumnKind::Error:
        m_columns.push_back({column.name, kNoField, i, {}});
        break;
    }
  }
}

void WebBatch::TakeRow(const BatchRow& row) {
  ViewRow& shown = m_rows.emplace_back();
  shown.row = row.row;
  shown.cells.reserve(m_columns.size());
  for (const ViewColumn& column : m_columns) {
    const BatchCell& cell = row.cells[column.text];
    std::optional<double> number =
        column.number ? row.cells[*column.number].number
                      : (cell.number ? cell.number : ReadStrict(std::string_view(cell.text)));
    shown.cells.push_back({cell.text, number});
  }
}

}  // namespace ringcore::web
