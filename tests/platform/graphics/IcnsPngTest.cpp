// Catches a PNG icon member decoded to other pixels than the platform's PNG reader gives for the
// same image (palette, grey, 16-bit, transparency, interlacing), or a broken, cut or oversized
// PNG that decodes anyway.
#include "platform/graphics/IcnsPng.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

struct PngCase {
    const char* name;
    int colour;  // PNG_COLOR_TYPE_*
    int depth;
    bool interlaced;
    bool transparentEntry;  // a tRNS chunk
};

void PrintTo(const PngCase& c, std::ostream* os) {
    *os << c.name;
}

std::size_t channelsOf(int colour) {
    switch (colour) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
    }
}

/// A `w` x `h` PNG of the case's layout whose samples vary from pixel to pixel (alpha included).
std::string encode(const PngCase& c, std::uint32_t w, std::uint32_t h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, c.depth, c.colour,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(16);
    std::vector<png_byte> alphas(16);
    for (int i = 0; i < 16; ++i) {
        palette[i] = {static_cast<png_byte>(i * 17), static_cast<png_byte>(255 - i * 13),
                      static_cast<png_byte>(i * 7)};
        alphas[i] = static_cast<png_byte>(i * 16);
    }
    const int entries = std::min(16, 1 << c.depth);
    if (c.colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), entries);
    if (c.transparentEntry) {
        png_color_16 grey{};
        grey.gray = 3;
        grey.red = 3;
        png_set_tRNS(png, info, c.colour == PNG_COLOR_TYPE_PALETTE ? alphas.data() : nullptr,
                     c.colour == PNG_COLOR_TYPE_PALETTE ? entries : 1, &grey);
    }
    png_write_info(png, info);
    if (c.depth < 8) png_set_packing(png);
    if (c.depth == 16) png_set_swap(png);
    const std::size_t bytesPerSample = c.depth == 16 ? 2 : 1;
    const std::size_t stride = w * channelsOf(c.colour) * bytesPerSample;
    std::vector<png_byte> image(stride * h);
    const int top = c.colour == PNG_COLOR_TYPE_PALETTE ? entries - 1 : (1 << c.depth) - 1;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::size_t i = 0; i < stride / bytesPerSample; ++i) {
            const int v = static_cast<int>((y * 31 + i * 7 + i * i) % (top + 1));
            if (bytesPerSample == 2) {
                image[y * stride + 2 * i] = static_cast<png_byte>(v & 0xff);
                image[y * stride + 2 * i + 1] = static_cast<png_byte>(v >> 8);
            } else {
                image[y * stride + i] = static_cast<png_byte>(v);
            }
        }
    std::vector<png_bytep> rows(h);
    for (std::uint32_t y = 0; y < h; ++y)
        rows[y] = image.data() + y * stride;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

/// What the platform's PNG reader gives for `file`, as premultiplied ARGB words.
std::vector<std::uint32_t> readByCairo(const std::string& file, int& w, int& h) {
    std::span<const char> rest(file);
    cairo_surface_t* png = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) {
            auto* r = static_cast<std::span<const char>*>(closure);
            if (length > r->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(out, r->data(), length);
            *r = r->subspan(length);
            return CAIRO_STATUS_SUCCESS;
        },
        &rest);
    w = cairo_image_surface_get_width(png);
    h = cairo_image_surface_get_height(png);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + std::size_t(y) * w, data + std::size_t(y) * stride,
                    std::size_t(w) * 4);
    cairo_surface_destroy(argb);
    cairo_surface_destroy(png);
    return pixels;
}

std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class IcnsPngLayout : public testing::TestWithParam<PngCase> {};

TEST_P(IcnsPngLayout, DecodesToTheSamePixelsAsThePlatformReader) {
    const std::string file = encode(GetParam(), 37, 23);
    ASSERT_FALSE(file.empty());
    int w = 0, h = 0;
    const std::vector<std::uint32_t> expected = readByCairo(file, w, h);
    ASSERT_EQ(w, 37);
    std::optional<icns::Bitmap> bitmap = icns::decodePng(bytesOf(file));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 37u);
    EXPECT_EQ(bitmap->height, 23u);
    EXPECT_EQ(bitmap->pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, IcnsPngLayout,
    testing::Values(PngCase{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
                    PngCase{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
                    PngCase{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
                    PngCase{"rgb8 keyed", PNG_COLOR_TYPE_RGB, 8, false, true},
                    PngCase{"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
                    PngCase{"grey4 keyed", PNG_COLOR_TYPE_GRAY, 4, false, true},
                    PngCase{"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
                    PngCase{"grey alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
                    PngCase{"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
                    PngCase{"palette8 alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
                    PngCase{"rgba8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
                    PngCase{"palette2 interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, true}),
    [](const testing::TestParamInfo<PngCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(IcnsPng, RefusesBrokenCutAndOversizedImages) {
    const std::string good = encode({"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, 8, 8);
    ASSERT_TRUE(icns::decodePng(bytesOf(good)));
    std::string badCrc = good;
    badCrc[good.size() - 20] ^= 0x5a;  // inside the image data, so its CRC no longer holds
    const std::string huge =
        encode({"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, icns::kMaxSide + 1, 1);
    for (const std::string& file : {good.substr(0, good.size() / 2), badCrc, huge,
                                    std::string("\x89PNG\r\n\x1a\n", 8), std::string()}) {
        EXPECT_FALSE(icns::decodePng(bytesOf(file))) << file.size() << " bytes";
    }
}

}  // namespace
