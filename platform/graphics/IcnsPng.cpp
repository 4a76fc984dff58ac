#include "platform/graphics/IcnsPng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace icns {

namespace {

struct Source {
    std::span<const std::uint8_t> rest;
};

void readFrom(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->rest.size()) png_error(png, "cut short");
    std::memcpy(out, source->rest.data(), length);
    source->rest = source->rest.subspan(length);
}

void quietly(png_structp, png_const_charp) {}

[[noreturn]] void fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

/// Reads the image into `out` as 8-bit RGBA bytes, one 32-bit word per pixel. Kept free of
/// C++ objects with destructors, since an error in libpng jumps back to the setjmp here; `out`
/// belongs to the caller.
bool readRgba(png_structp png, png_infop info, Source* source, Bitmap& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, readFrom);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_rowbytes(png, info) != width * 4u)
        return false;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t{width} * height);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png,
                         reinterpret_cast<png_bytep>(out.pixels.data() + std::size_t{y} * width),
                         nullptr);
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quietly);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    Source source{bytes};
    Bitmap bitmap;
    const bool read = info && readRgba(png, info, &source, bitmap);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!read) return std::nullopt;
    // RGBA bytes in place into premultiplied ARGB words.
    for (std::uint32_t& word : bitmap.pixels) {
        std::uint8_t rgba[4];
        std::memcpy(rgba, &word, 4);
        word = premultipliedPixel(rgba[3], rgba[0], rgba[1], rgba[2]);
    }
    return bitmap;
}

}  // namespace icns
