#pragma once

#include <QJsonObject>

namespace ringcore::layout {

// Writes `object` as indented JSON to the file at `path` (in the local encoding, as the
// command line gave it); false when the file cannot be written.
bool WriteJsonFile(const QJsonObject& object, const char* path);

}  // namespace ringcore::layout
