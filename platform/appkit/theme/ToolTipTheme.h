#pragma once
// The look of tool tips: a small pale panel with a grey outline and dark text wrapped at a
// readable width, shown below and to the right of the pointer.

#include <string>

#include "platform/foundation/NSGeometry.h"

namespace platform::theme {

/// The widest a tool tip's text runs before it wraps.
inline constexpr double kToolTipMaxTextWidth = 300;
/// Space between the panel's edge and its text.
inline constexpr double kToolTipHorizontalPadding = 6;
inline constexpr double kToolTipVerticalPadding = 3;
/// The text size.
inline constexpr double kToolTipFontSize = 11;
/// Where the panel's top-left corner sits from the pointer's hot spot: right of it and below
/// the arrow, so that the pointer never lies on the tip.
inline constexpr double kToolTipPointerOffsetX = 8;
inline constexpr double kToolTipPointerOffsetY = 20;
/// Space between the pointer and the panel's bottom when the panel goes above the pointer.
inline constexpr double kToolTipGapAbovePointer = 6;

/// The panel's size for `text`: the text wrapped at kToolTipMaxTextWidth, and the padding.
NSSize toolTipSize(const std::string& text);
/// Draws the panel with `text` filling `bounds` (flipped coordinates).
void drawToolTip(NSRect bounds, const std::string& text);

}  // namespace platform::theme
