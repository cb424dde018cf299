#include "platform/critical_section.h"

#include <atomic>

namespace vorlane {

uint32_t GetCurrentThreadId() {
    // Numbered on first use rather than taken from the kernel: never 0, never
    // reused, and the same on every platform.
    static std::atomic<uint32_t> lastId{0};
    thread_local const uint32_t id = lastId.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

}  // namespace vorlane
