#pragma once
// The colours the platform draws with, as values: one constant for each row of
// ThemeColors.def (the theme's colours and the system colours), and the NSColor of a value.
// The application's palette may name these constants too.

#include "platform/graphics/NSColor.h"

namespace platform::theme {

/// A colour as a value: its space (device RGB or device white) and its components in 0 to 1.
struct ColorValue {
    NSColor::Space space;
    double red, green, blue, alpha;
};

/// A device grey level.
constexpr ColorValue white(double level, double alpha) {
    return {NSColor::Space::DeviceWhite, level, level, level, alpha};
}
/// Device RGB in 0 to 1.
constexpr ColorValue rgb(double red, double green, double blue, double alpha) {
    return {NSColor::Space::DeviceRGB, red, green, blue, alpha};
}
/// Device RGB with red, green and blue in 0 to 255 and alpha in 0 to 1.
constexpr ColorValue rgb255(int red, int green, int blue, double alpha) {
    return rgb(red / 255.0, green / 255.0, blue / 255.0, alpha);
}
/// `value` with `alpha` in place of its own.
constexpr ColorValue withAlpha(ColorValue value, double alpha) {
    value.alpha = alpha;
    return value;
}

#define THEME_COLOR(name, value) inline constexpr ColorValue name = value;
#define SYSTEM_COLOR(name, value) inline constexpr ColorValue name = value;
#include "platform/graphics/ThemeColors.def"
#undef SYSTEM_COLOR
#undef THEME_COLOR

/// A new colour of `value`'s space and components.
inline Ref<NSColor> makeColor(const ColorValue& value) {
    if (value.space == NSColor::Space::DeviceWhite)
        return NSColor::colorWithDeviceWhite(value.red, value.alpha);
    return NSColor::colorWithDeviceRed(value.red, value.green, value.blue, value.alpha);
}
/// A new colour of `value` with `alpha` in place of its own.
inline Ref<NSColor> makeColor(const ColorValue& value, double alpha) {
    return makeColor(withAlpha(value, alpha));
}

}  // namespace platform::theme
