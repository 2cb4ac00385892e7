#include "ui/batch_command.h"

#include <array>
#include <optional>
#include <string>

#include <QFile>
#include <QSaveFile>

#include "calc/batch_table.h"
#include "texts/texts.h"
#include "ui/standard_streams.h"

namespace ringcore::ui {
namespace {

// Read and written in chunks of this many bytes: the output is gathered to about this size
// before it is written, so that a row is not a system call of its own.
constexpr std::size_t kChunkBytes = 1 << 16;

bool IsStandardStream(const QString& path) {
  return path == QLatin1String("-");
}

// Where the results go: standard output, or a file that replaces the named one only once
// it is whole (Commit), made only when there is something to write.
class BatchOutput {
 public:
  BatchOutput(StandardStreams& streams, const QString& path)
      : m_streams(streams), m_path(path), m_file(path) {
    // A device or a folder that takes no new file (/dev/null, a FIFO) is written directly.
    m_file.setDirectWriteFallback(true);
  }

  // False once a write has failed; the first failure's reason is Error().
  bool Write(std::string_view bytes) {
    m_pending += bytes;
    return m_pending.size() < kChunkBytes || Flush();
  }

  bool Commit() {
    if (!Flush()) {
      return false;
    }
    if (IsStandardStream(m_path) || !m_opened) {
      return true;
    }
    if (!m_file.commit()) {
      m_error = m_file.errorString();
      return false;
    }
    return true;
  }

  // Leaves a named file as it was: its replacement is dropped.
  void Cancel() {
    if (m_opened && !IsStandardStream(m_path)) {
      m_file.cancelWriting();
    }
  }

  const QString& Error() const { return m_error; }

 private:
  bool Flush() {
    if (!m_error.isEmpty()) {
      return false;
    }
    if (m_pending.empty()) {
      return true;
    }
    bool written = false;
    if (IsStandardStream(m_path)) {
      written = m_streams.WriteOutput(m_pending);
      if (!written) {
        m_error = texts::StandardOutputFailed();
      }
    } else {
      if (!m_opened) {
        m_opened = true;
        if (!m_file.open(QIODevice::WriteOnly)) {
          m_error = m_file.errorString();
          return false;
        }
      }
      written = m_file.write(m_pending.data(), static_cast<qint64>(m_pending.size())) ==
                static_cast<qint64>(m_pending.size());
      if (!written) {
        m_error = m_file.errorString();
      }
    }
    m_pending.clear();
    return written;
  }

  StandardStreams& m_streams;
  QString m_path;
  QSaveFile m_file;
  bool m_opened = false;
  std::string m_pending;
  QString m_error;
};

QString ProblemLine(const QString& command, const QString& input, const BatchProblem& problem) {
  const QString text = texts::BatchProblemText(problem.id);
  QString where;
  if (problem.row == 0) {
    where = texts::ProblemInTable(input, text);
  } else if (problem.column == 0) {
    where = texts::ProblemAtRow(input, static_cast<qulonglong>(problem.row), text);
  } else {
    where = texts::ProblemAtCell(input, static_cast<qulonglong>(problem.row),
                                 static_cast<qulonglong>(problem.column), text);
  }
  return command + QLatin1String(": ") + where + QLatin1Char('\n');
}

}  // namespace

ExitStatus RunBatch(const QString& command, const BatchRequest& request) {
  StandardStreams streams;
  const QString inputName =
      IsStandardStream(request.input) ? texts::StandardInputName() : request.input;
  const QString outputName =
      IsStandardStream(request.output) ? texts::StandardOutputName() : request.output;
  const auto fail = [&](const QString& text) {
    streams.WriteError(command + QLatin1String(": ") + text + QLatin1Char('\n'));
    return ExitStatus::Failure;
  };

  QFile file(request.input);
  if (!IsStandardStream(request.input) && !file.open(QIODevice::ReadOnly)) {
    return fail(texts::CannotRead(inputName, file.errorString()));
  }
  BatchOutput output(streams, request.output);
  bool writeFailed = false;
  BatchTable table({
      [&](std::string_view bytes) {
        if (!writeFailed && !output.Write(bytes)) {
          writeFailed = true;
        }
      },
      {},
      {},
      [&](const BatchProblem& problem) {
        streams.WriteError(ProblemLine(command, inputName, problem));
      },
  });
  std::string chunk(kChunkBytes, '\0');
  for (;;) {
    const long long got = IsStandardStream(request.input)
                              ? streams.ReadInput(chunk.data(), chunk.size())
                              : file.read(chunk.data(), static_cast<qint64>(chunk.size()));
    if (got < 0) {
      output.Cancel();
      return fail(texts::CannotRead(inputName, IsStandardStream(request.input)
                                                   ? texts::StandardInputFailed()
                                                   : file.errorString()));
    }
    if (got == 0) {
      break;
    }
    table.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    if (writeFailed) {
      output.Cancel();
      return fail(texts::CannotWrite(outputName, output.Error()));
    }
  }
  // Closed before the output replaces a file: Windows renames nothing over an open file, and
  // the output may be the input.
  file.close();
  const BatchSummary summary = table.Finish();
  if (summary.stop) {
    output.Cancel();
    return ExitStatus::BadTable;
  }
  if (writeFailed || !output.Commit()) {
    output.Cancel();
    return fail(texts::CannotWrite(outputName, output.Error()));
  }
  if (summary.badRows > 0) {
    streams.WriteError(command + QLatin1String(": ") +
                       texts::BadRowsSummary(static_cast<qulonglong>(summary.badRows),
                                             static_cast<qulonglong>(summary.rows)) +
                       QLatin1Char('\n'));
    return ExitStatus::BadRows;
  }
  return ExitStatus::Success;
}

}  // namespace ringcore::ui
