#pragma once
// The four kinds of installed item a catalogue lists (0 applications, 1 plug-ins, 2 preference
// panes, 3 widgets): the word its header shows, which entries of a walk are its items and how
// their rows are made.

#include <memory>
#include <string>

#include "appsManager/AMScanDelivery.h"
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
    /// The walk of one scan of kind `type`: each item found goes to `delivery`, which is
    /// polled after every folder.
    static BundleFolderWalk walk(int type, const std::shared_ptr<AMScanDelivery>& delivery);
    /// Makes the row of one entry found of kind `type` (constructItem through the open folder).
    static AMScanDelivery::Make itemMaker(int type);
};
