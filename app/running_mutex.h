#ifndef RINGCORE_APP_RUNNING_MUTEX_H_
#define RINGCORE_APP_RUNNING_MUTEX_H_

namespace ringcore::app {

// Creates the named mutexes that tell the installer and the uninstaller that the program runs,
// so that neither replaces or removes a file it has loaded. They are held until the process
// ends, when Windows closes their handles: nothing needs to release them. A name that cannot
// be had (another user's program holds the one in Global\) is left out; the other still tells.
void HoldRunningMutex();

}  // namespace ringcore::app

#endif  // RINGCORE_APP_RUNNING_MUTEX_H_
