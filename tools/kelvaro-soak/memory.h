// The process's resident memory as the kernel reports it.
#pragma once

namespace soak {

struct ResidentMemory {
    long currentKiB = 0;
    long peakKiB = 0;
};

ResidentMemory residentMemory();

}  // namespace soak
