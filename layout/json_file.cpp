#include "layout/json_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QString>

namespace ringcore::layout {

bool WriteJsonFile(const QJsonObject& object, const char* path) {
  QFile out(QString::fromLocal8Bit(path));
  return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         out.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0 && out.flush();
}

}  // namespace ringcore::layout
