#include "services/Palette.h"

#include "platform/appkit/NibColorNames.h"
#include "services/getColor.h"

namespace {
namespace theme = platform::theme;
using theme::rgb;
using theme::white;
}  // namespace

#define PALETTE_COLOR(name, value)                \
    Ref<NSColor> Palette::name() {                \
        return platform::theme::makeColor(value); \
    }
#include "services/PaletteColors.def"
#undef PALETTE_COLOR

const std::vector<Palette::Entry>& Palette::entries() {
    static const std::vector<Entry> all = {
#define PALETTE_COLOR(name, value) {#name, &Palette::name},
#include "services/PaletteColors.def"
#undef PALETTE_COLOR
    };
    return all;
}

void Palette::registerInterfaceColors() {
    for (const Entry& entry : entries())
        NibColorNames::registerColor(std::string(entry.name), entry.color());
}
