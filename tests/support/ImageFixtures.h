#pragma once
// Images made by tests: solid PNG files drawn with the platform's own bitmap contexts, and
// black PNG files of any size written byte by byte in a few kilobytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/graphics/NSColor.h"
#include "platform/graphics/NSGraphics.h"
#include "platform/graphics/NSGraphicsContext.h"

namespace fixtures {

/// Writes a solid PNG of `w` x `h` pixels in `color` to `path`.
inline void writeSolidPng(const std::string& path, int w, int h, const Ref<NSColor>& color) {
    auto bitmap = NSGraphicsContext::contextWithBitmap(w, h);
    NSGraphicsContext::saveGraphicsState();
    NSGraphicsContext::setCurrentContext(bitmap);
    color->set();
    NSRectFill(NSMakeRect(0, 0, w, h));
    NSGraphicsContext::restoreGraphicsState();
    ASSERT_TRUE(bitmap->writePNG(path));
}

/// The bytes of a valid PNG of `w` x `h` black pixels, one bit each: its rows are all zero
/// bytes, which one fixed-code deflate block holds as runs of the longest match (13 bits per
/// 258 bytes), so that 4096 x 4096 pixels take 13 KB and decode to 64 MB.
inline std::string blackPngBytes(std::uint32_t w, std::uint32_t h) {
    const std::uint64_t raw = std::uint64_t{h} * (1 + (std::uint64_t{w} + 7) / 8);
    std::string deflate;
    unsigned bit = 0;
    const auto put = [&](unsigned code, unsigned count) {  // a Huffman code, its top bit first
        for (unsigned i = 0; i < count; ++i, ++bit) {
            if (bit % 8 == 0) deflate.push_back('\0');
            if ((code >> (count - 1 - i)) & 1)
                deflate.back() = static_cast<char>(deflate.back() | (1 << (bit % 8)));
        }
    };
    put(0b110, 3);  // the last block, fixed codes (its two fields are read low bit first)
    put(0x30, 8);   // a literal zero
    std::uint64_t left = raw - 1;
    for (; left >= 258; left -= 258) {
        put(0xC5, 8);  // length 258
        put(0, 5);     // distance 1
    }
    for (; left > 0; --left)
        put(0x30, 8);
    put(0, 7);  // end of block
    const auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    const std::uint32_t adler = static_cast<std::uint32_t>((raw % 65521) << 16 | 1);
    const auto chunk = [&](const std::string& type, const std::string& data) {
        std::uint32_t crc = 0xFFFFFFFF;
        for (unsigned char c : type + data) {
            crc ^= c;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
        }
        return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(~crc);
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", be32(w) + be32(h) + std::string("\x01\x00\x00\x00\x00", 5)) +
           chunk("IDAT", std::string("\x78\x01", 2) + deflate + be32(adler)) + chunk("IEND", "");
}

}  // namespace fixtures
