#pragma once
// The PNG members of icon files (ic07 to ic14, icp4 to icp6, and PNGs in the older types),
// decoded through libpng straight into the member's bitmap: the only full-size copy of the
// pixels that exists while a 1024-pixel member is decoded. The pixels are those Cairo's PNG
// reader gives (palette and grey expanded, 16 bits cut to 8, no gamma applied, premultiplied
// by alpha).

#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/IcnsReader.h"

namespace icns {

/// The pixels of a PNG image; nil when it is broken, cut short, or larger than kMaxSide a side.
/// The library says nothing on standard error.
std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes);

}  // namespace icns
