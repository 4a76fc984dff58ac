#include "services/getColor.h"

Ref<NSColor> getColor(float red, float green, float blue, float alpha) {
    return platform::theme::makeColor(getColorValue(red, green, blue, alpha));
}
