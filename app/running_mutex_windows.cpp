#include "app/running_mutex.h"

#include <windows.h>

namespace ringcore::app {

void HoldRunningMutex() {
  // The handles stay open on purpose: the mutexes live as long as the process.
  CreateMutexW(nullptr, FALSE, L"Local\\" RINGCORE_RUNNING_MUTEX);
  CreateMutexW(nullptr, FALSE, L"Global\\" RINGCORE_RUNNING_MUTEX);
}

}  // namespace ringcore::app
