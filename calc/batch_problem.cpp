#include "calc/batch_problem.h"

namespace ringcore {

std::string_view ProblemCode(BatchProblemId id) {
  switch (id) {
    case BatchProblemId::NoHeader:
      return "no-header";
    case BatchProblemId::NoFieldColumn:
      return "no-field-column";
    case BatchProblemId::DuplicateField:
      return "duplicate-field";
    case BatchProblemId::TooManyColumns:
      return "too-many-columns";
    case BatchProblemId::MalformedQuote:
      return "malformed-quote";
    case BatchProblemId::UnterminatedQuote:
      return "unterminated-quote";
    case BatchProblemId::InvalidUtf8:
      return "invalid-utf8";
    case BatchProblemId::CellTooLong:
      return "cell-too-long";
    case BatchProblemId::TooFewCells:
      return "too-few-cells";
    case BatchProblemId::TooManyCells:
      return "too-many-cells";
    case BatchProblemId::ControlCharacter:
      return "control-character";
  }
  return "";
}

}  // namespace ringcore
