#pragma once
// How many processors the calling thread may run on.

namespace os {

// The processors in the calling thread's affinity mask (a process started under taskset or in a cpuset sees only
// its own), or the machine's hardware threads when the mask cannot be read; 0 when neither is known.
unsigned UsableProcessorCount();

} // namespace os
