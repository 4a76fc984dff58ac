#include "platform/appkit/theme/TextEditingTheme.h"

#include "platform/graphics/NSColor.h"
#include "platform/graphics/ThemeColors.h"

namespace platform::theme {

Ref<NSColor> insertionPointColor() {
    return makeColor(insertionPoint);
}

Ref<NSColor> textSelectionColor(bool active) {
    return makeColor(active ? textSelection : textSelectionInactive);
}

}  // namespace platform::theme
