#include "platform/security/NotDumpableHold.h"

#include <sys/prctl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/foundation/NSLog.h"

namespace platform::detail {

namespace {

/// How many holds keep the process not dumpable, and whether it was dumpable before them.
struct DumpableState {
    std::mutex mutex;
    int holders = 0;
    bool restore = false;
};

DumpableState& dumpableState() {
    // Never destroyed: sessions may end on threads that outlive static objects.
    static DumpableState* state = new DumpableState;
    return *state;
}

/// Whether a tracer is attached to this process (or that cannot be told).
bool traced() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("TracerPid:", 0) != 0) continue;
        return std::strtol(line.c_str() + std::strlen("TracerPid:"), nullptr, 10) != 0;
    }
    return true;
}

}  // namespace

NotDumpableHold::NotDumpableHold() {
    DumpableState& state = dumpableState();
    std::lock_guard lock(state.mutex);
    if (state.holders == 0) {
        const int was = ::prctl(PR_GET_DUMPABLE);
        if (was != 0 && ::prctl(PR_SET_DUMPABLE, 0) != 0) {
            NSLog("Cannot keep other processes away from the privileged helper: %s",
                  std::strerror(errno));
            return;
        }
        state.restore = was == 1;
    }
    ++state.holders;
    held_ = true;
    ok_ = !traced();
    if (!ok_) NSLog("A tracer holds this process: no privileged helper is started");
}

void NotDumpableHold::release() {
    if (!held_) return;
    held_ = false;
    DumpableState& state = dumpableState();
    std::lock_guard lock(state.mutex);
    if (--state.holders == 0 && state.restore) {
        ::prctl(PR_SET_DUMPABLE, 1);
        state.restore = false;
    }
}

}  // namespace platform::detail
