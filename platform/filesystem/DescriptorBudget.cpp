#include "platform/filesystem/DescriptorBudget.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>

namespace platform::detail {

namespace {

std::atomic<long> gInUse{0};

}  // namespace

long DescriptorBudget::limit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
    return static_cast<long>(std::min<rlim_t>(limit.rlim_cur / 4, 256));
}

bool DescriptorBudget::take(long limit) {
    if (gInUse.fetch_add(1, std::memory_order_relaxed) < limit) return true;
    gInUse.fetch_sub(1, std::memory_order_relaxed);
    return false;
}

void DescriptorBudget::takeAnyway() {
    gInUse.fetch_add(1, std::memory_order_relaxed);
}

void DescriptorBudget::give() {
    gInUse.fetch_sub(1, std::memory_order_relaxed);
}

long DescriptorBudget::inUse() {
    return gInUse.load(std::memory_order_relaxed);
}

}  // namespace platform::detail
