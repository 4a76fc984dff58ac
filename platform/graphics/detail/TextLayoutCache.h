#pragma once
// Laid-out text kept for drawing and measuring it again. Shaping a line with Pango costs far
// more than drawing it, and a list that scrolls or a cell that measures itself before drawing
// asks for the same text, attributes and width over and over. Each thread keeps its own few
// hundred layouts, the least recently used going first. A layout is keyed by everything that
// shapes it (see TextLayout.cpp), so a hit draws exactly what a fresh layout would.

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/graphics/NSParagraphStyle.h"

typedef struct _PangoLayout PangoLayout;  // as Pango declares it; this header stays free of it

namespace platform::detail {

struct LayoutUnref {
    void operator()(PangoLayout* layout) const;
};

/// A layout and what drawing it needs beside it.
struct BuiltText {
    /// Where the layout can leave pixels, from its origin: its ink and logical extents
    /// together (underlines and backgrounds included), in points.
    struct Extents {
        double x = 0, y = 0, width = 0, height = 0;
    };
    std::unique_ptr<PangoLayout, LayoutUnref> layout;
    std::optional<Extents> reach;  // worked out the first time the layout is drawn
    NSTextAlignment alignment = NSNaturalTextAlignment;
    bool alignByHand = false;  // lines are not wrapped: the layout has no width to align in
};

class TextLayoutCache {
  public:
    /// Layouts kept per thread.
    static constexpr std::size_t kCapacity = 256;

    /// This thread's cache.
    static TextLayoutCache& current();

    /// The layout kept under `key`, now the most recently used; nullptr when none is.
    BuiltText* find(const std::string& key);
    /// Keeps `built` under `key` (which must not be kept yet) and returns it, dropping the
    /// least recently used layout when full.
    BuiltText& insert(std::string key, BuiltText built);
    std::size_t size() const { return entries_.size(); }
    void clear();

  private:
    struct Entry {
        std::string key;
        BuiltText built;
    };
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

}  // namespace platform::detail
