#include "removal/SortOrder.h"

#include <cstdint>

#include "removal/AMPublicUtilities.h"

int SortOrder::compare(const std::string& nameA, const std::string& sizeA, const std::string& nameB,
                       const std::string& sizeB) const {
    if (bySize_) {
        const std::uint64_t x = AMPublicUtilities::volSpaceFromString(sizeA);
        const std::uint64_t y = AMPublicUtilities::volSpaceFromString(sizeB);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = nameA.compare(nameB);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
