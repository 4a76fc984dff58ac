#pragma once
// The one way views make colours: red, green and blue in 0 to 255, alpha in 0 to 1.

#include "platform/graphics/NSColor.h"
#include "platform/graphics/ThemeColors.h"

/// The value getColor(red, green, blue, alpha) makes: device RGB (red/255, green/255, blue/255,
/// alpha), each number taken as a float first, so that 0.8 reads as the float nearest 0.8.
constexpr platform::theme::ColorValue getColorValue(float red, float green, float blue,
                                                    float alpha) {
    return platform::theme::rgb(static_cast<double>(red) / 255.0,
                                static_cast<double>(green) / 255.0,
                                static_cast<double>(blue) / 255.0, static_cast<double>(alpha));
}

/// The device colour (red/255, green/255, blue/255, alpha); alpha is not scaled.
Ref<NSColor> getColor(float red, float green, float blue, float alpha);
