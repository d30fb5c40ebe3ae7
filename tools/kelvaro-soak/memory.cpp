#include "memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace soak {

// VmRSS and VmHWM (the high-water mark) of /proc/self/status, in KiB.
ResidentMemory residentMemory() {
    ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        fields >> key >> value;
        if (key == "VmRSS:") memory.currentKiB = value;
        if (key == "VmHWM:") memory.peakKiB = value;
    }
    return memory;
}

}  // namespace soak
