#pragma once
// What the Languages screen shows, apart from its views: the tree by application and the tree
// by language, which of them is shown, the three-state ticks (0 unticked, 1 ticked, 2 partly
// ticked) carried between a top node and its folders, the order of the shown top nodes, the
// folders a removal offers, and the trees' editing as folders are reported removed. Main
// thread only.

#include <cstddef>
#include <string>

#include "languages/RemovalSelectionEntry.h"
#include "languages/ZRTreeNode.h"

class ZRLanguageTreeModel {
  public:
    ZRLanguageTreeModel();

    /// Replaces both trees (the scan's result); the shown tree stays as chosen.
    void install(ZRNodeList appLanguages, ZRNodeList languageApps);
    void clear();

    const ZRNodeList& appLanguages() const { return appLanguages_; }
    const ZRNodeList& languageApps() const { return languageApps_; }

    /// True while the tree by application is shown, else the one by language.
    bool showsApplications() const { return showsApplications_; }
    void setShowsApplications(bool byApplication) { showsApplications_ = byApplication; }
    /// The root list shown now.
    const ZRNodeList& shown() const { return showsApplications_ ? appLanguages_ : languageApps_; }

    /// The rows under `node` as the outline lists them, the shown roots for nullptr; a leaf
    /// lists none (its children hold its own copy, which is never shown).
    std::size_t rowCount(const ZRTreeNode* node) const;
    /// Row `index` under `node` (the shown roots for nullptr); nullptr past the end.
    Ref<NSObject> rowAt(const ZRTreeNode* node, std::size_t index) const;
    /// The caption of a tree with its total: the one by application when `byApplication`.
    std::string caption(bool byApplication) const;
    /// The title of the count column beside that tree.
    static const char* countTitle(bool byApplication);
    /// The size column of a row: a group without a size text of its own shows its first
    /// child's.
    static std::string sizeText(const ZRTreeNode& node);
    /// The count column of a row: empty for a leaf.
    static std::string countText(const ZRTreeNode& node);
    /// The image name of a row's tick box.
    static const char* tickImage(int state);

    // Ticks.
    /// The state a click gives `node`: a leaf 0 <-> 1, a top node 0 from 1 and 1 otherwise.
    static int toggledState(const ZRTreeNode& node);
    /// Carries `node`'s new `state` up to its group (1 all, 2 some, 0 none ticked) or, for a
    /// top node, down to all of its children.
    static void propagateTick(const ZRTreeNode& node, int state);
    /// Some top node of the shown tree is ticked or partly ticked.
    bool anyShownTicked() const;
    /// Unticks the whole shown tree when every top node is ticked, else ticks all of it;
    /// answers whether everything was ticked before.
    bool toggleAllShown();

    /// Reorders the shown tree's top nodes: type 2 by size, else by title; direction 1
    /// ascending, else descending. Children and the other tree keep their order.
    void sortShown(int type, int upDown);

    // What a removal offers.
    /// The folders of `node`: a leaf alone; for a top node its ticked leaves, or all of them
    /// when none is ticked. Empty for a top node without folders.
    static RemovalSelection selectionOf(const Ref<ZRTreeNode>& node);
    /// The ticked folders of every ticked or partly ticked top node of the shown tree.
    RemovalSelection shownSelection() const;

    // Editing as folders are removed.
    /// Drops the removed `leaf` from both trees (a non-leaf is dropped whole from the roots).
    void dropRemoved(const Ref<ZRTreeNode>& leaf);
    /// Drops `leaf` from the first top node of `roots` that holds its path: that top node
    /// goes when it is left empty, else its tick is recomputed from its children.
    static void dropFromTree(ZRNodeList& roots, const Ref<ZRTreeNode>& leaf);
    /// Drops the child of `top` with `leaf`'s path and recounts `top`; 1 when one was found.
    static int removeObjWithTreeNode(const Ref<ZRTreeNode>& top, const Ref<ZRTreeNode>& leaf);
    /// The size text of the sum of the nodes' sizes.
    static std::string getChiSizeWith(const KBNodeList& nodes);

  private:
    ZRNodeList& shownList() { return showsApplications_ ? appLanguages_ : languageApps_; }

    ZRNodeList appLanguages_;
    ZRNodeList languageApps_;
    bool showsApplications_ = false;
};
