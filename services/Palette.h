#pragma once
// The application's colours, named for their role: code asks for them here, and interface
// files name them as "palette:NAME" once registerInterfaceColors has run.

#include <string_view>
#include <vector>

#include "platform/graphics/NSColor.h"

class Palette {
  public:
    Palette() = delete;

    // One accessor for each row of PaletteColors.def (selectionGreen(), panelGrey(), ...).
#define PALETTE_COLOR(name, value) static Ref<NSColor> name();
#include "services/PaletteColors.def"
#undef PALETTE_COLOR

    /// One colour of the palette and the name interface files give it.
    struct Entry {
        std::string_view name;
        Ref<NSColor> (*color)();
    };
    /// Every colour of the palette with its name.
    static const std::vector<Entry>& entries();
    /// Lets interface files name every colour of the palette ("palette:selectionGreen");
    /// safe to call more than once.
    static void registerInterfaceColors();
};
