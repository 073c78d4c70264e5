#include "platform/os/StopSignals.h"

#include <atomic>
#include <csignal>

namespace os {

namespace {
// A lock-free atomic may be written from a signal handler and read on any thread.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) { g_stopRequested.store(true, std::memory_order_relaxed); }
} // namespace

void InstallStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool TakeStopRequest() { return g_stopRequested.exchange(false, std::memory_order_relaxed); }

} // namespace os
