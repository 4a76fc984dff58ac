#pragma once
// The four kinds of installed item a catalogue lists (0 applications, 1 plug-ins, 2 preference
// panes, 3 widgets): the word its header shows and which entries of a walk are its items.

#include <string>

#include "removal/BundleFolderWalk.h"

class AMCatalogueKind {
  public:
    /// The kind's header word ("   Applications", "   Items"; empty outside 0 to 3).
    static std::string headerWord(int type);
    /// Whether an entry named `name` is an item of kind `type` by its extension alone.
    static bool hasItemExtension(int type, const std::string& name);
    /// What a walk of kind `type` lists: applications must be bundle folders, the items of the
    /// other kinds may be files too.
    static BundleFolderWalk::Rules walkRules(int type);
};
