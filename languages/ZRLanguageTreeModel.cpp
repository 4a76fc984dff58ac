#include "languages/ZRLanguageTreeModel.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/foundation/NSString.h"
#include "removal/AMPublicUtilities.h"
#include "removal/SortOrder.h"

ZRLanguageTreeModel::ZRLanguageTreeModel() {
    appLanguages_.reserve(50);
    languageApps_.reserve(50);
}

void ZRLanguageTreeModel::install(ZRNodeList appLanguages, ZRNodeList languageApps) {
    appLanguages_ = std::move(appLanguages);
    languageApps_ = std::move(languageApps);
}

void ZRLanguageTreeModel::clear() {
    appLanguages_.clear();
    languageApps_.clear();
}

// --- The shown lists ---------------------------------------------------------------------

std::size_t ZRLanguageTreeModel::rowCount(const ZRTreeNode* node) const {
    if (!node) return shown().size();
    return node->isLeaf() ? 0 : node->children().size();
}

Ref<NSObject> ZRLanguageTreeModel::rowAt(const ZRTreeNode* node, std::size_t index) const {
    if (!node) return index < shown().size() ? shown()[index] : nullptr;
    if (node->isLeaf() || index >= node->children().size()) return nullptr;
    return node->children()[index];
}

std::string ZRLanguageTreeModel::caption(bool byApplication) const {
    const char* format =
        byApplication ? "           Applications(Total:%lu)" : "           Languages(Total:%lu)";
    const ZRNodeList& roots = byApplication ? appLanguages_ : languageApps_;
    return ns::stringWithFormat(format, static_cast<unsigned long>(roots.size()));
}

const char* ZRLanguageTreeModel::countTitle(bool byApplication) {
    return byApplication ? "Languages" : "Applications";
}

std::string ZRLanguageTreeModel::sizeText(const ZRTreeNode& node) {
    if (!node.size().empty() || node.isLeaf() || node.children().empty()) return node.size();
    const auto* first = dynamic_cast<const ZRTreeNode*>(node.children().front().get());
    return first ? first->size() : std::string();
}

std::string ZRLanguageTreeModel::countText(const ZRTreeNode& node) {
    return node.isLeaf() ? std::string() : node.count();
}

const char* ZRLanguageTreeModel::tickImage(int state) {
    return state == 1 ? "sel" : state == 2 ? "halfsel" : "unsel";
}

// --- Ticks ----------------------------------------------------------------------------------

int ZRLanguageTreeModel::toggledState(const ZRTreeNode& node) {
    if (node.isLeaf()) return node.selectState() == 0 ? 1 : 0;
    return node.selectState() == 1 ? 0 : 1;
}

void ZRLanguageTreeModel::propagateTick(const ZRTreeNode& node, int state) {
    if (Ref<ZRTreeNode> parent = node.faterNode()) {
        std::size_t ticked = 0, total = 0;
        for (const Ref<KBBaseNode>& child : parent->children())
            if (auto* leaf = dynamic_cast<ZRTreeNode*>(child.get())) {
                ++total;
                if (leaf->selectState() == 1) ++ticked;
            }
        parent->setSelectState(ticked == 0 ? 0 : (ticked == total ? 1 : 2));
        return;
    }
    for (const Ref<KBBaseNode>& child : node.children())
        if (auto* leaf = dynamic_cast<ZRTreeNode*>(child.get())) leaf->setSelectState(state);
}

bool ZRLanguageTreeModel::anyShownTicked() const {
    const ZRNodeList& roots = shown();
    return std::any_of(roots.begin(), roots.end(),
                       [](const Ref<ZRTreeNode>& top) { return top->selectState(); });
}

bool ZRLanguageTreeModel::toggleAllShown() {
    const ZRNodeList& roots = shown();
    const bool allTicked = std::all_of(roots.begin(), roots.end(), [](const Ref<ZRTreeNode>& top) {
        return top->selectState() == 1;
    });
    const int state = allTicked ? 0 : 1;
    for (const Ref<ZRTreeNode>& top : roots) {
        top->setSelectState(state);
        for (const Ref<KBBaseNode>& child : top->children())
            if (auto* leaf = dynamic_cast<ZRTreeNode*>(child.get())) leaf->setSelectState(state);
    }
    return allTicked;
}

// --- Sort -----------------------------------------------------------------------------------

void ZRLanguageTreeModel::sortShown(int type, int upDown) {
    SortOrder(type, upDown)
        .sort(
            shownList(), [](const Ref<ZRTreeNode>& n) -> const std::string& { return n->title(); },
            [](const Ref<ZRTreeNode>& n) -> const std::string& { return n->size(); });
}

// --- What a removal offers ------------------------------------------------------------------

RemovalSelection ZRLanguageTreeModel::selectionOf(const Ref<ZRTreeNode>& node) {
    if (!node) return {};
    std::vector<Ref<ZRTreeNode>> leaves;
    Ref<ZRTreeNode> top = node;
    if (Ref<ZRTreeNode> parent = node->faterNode()) {
        leaves.push_back(node);
        top = parent;
    } else {
        for (const Ref<KBBaseNode>& child : node->children())
            if (auto leaf = std::dynamic_pointer_cast<ZRTreeNode>(child);
                leaf && leaf->selectState() == 1)
                leaves.push_back(leaf);
        if (leaves.empty())
            for (const Ref<KBBaseNode>& child : node->children())
                if (auto leaf = std::dynamic_pointer_cast<ZRTreeNode>(child))
                    leaves.push_back(leaf);
    }
    if (leaves.empty()) return {};
    return {RemovalSelectionEntry::make(top, std::move(leaves))};
}

RemovalSelection ZRLanguageTreeModel::shownSelection() const {
    RemovalSelection selection;
    for (const Ref<ZRTreeNode>& top : shown()) {
        if (top->selectState() == 0) continue;
        std::vector<Ref<ZRTreeNode>> leaves;
        for (const Ref<KBBaseNode>& child : top->children())
            if (auto leaf = std::dynamic_pointer_cast<ZRTreeNode>(child);
                leaf && (top->selectState() == 1 || leaf->selectState() == 1))
                leaves.push_back(leaf);
        if (!leaves.empty())
            selection.push_back(RemovalSelectionEntry::make(top, std::move(leaves)));
    }
    return selection;
}

// --- Editing as folders are removed ---------------------------------------------------------

void ZRLanguageTreeModel::dropRemoved(const Ref<ZRTreeNode>& leaf) {
    if (!leaf) return;
    dropFromTree(appLanguages_, leaf);
    dropFromTree(languageApps_, leaf);
}

void ZRLanguageTreeModel::dropFromTree(ZRNodeList& roots, const Ref<ZRTreeNode>& leaf) {
    if (!leaf->isLeaf()) {
        std::erase(roots, leaf);
        return;
    }
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        const Ref<ZRTreeNode> top = *it;
        if (removeObjWithTreeNode(top, leaf) != 1) continue;
        if (top->count() == "0") {
            roots.erase(it);
            return;
        }
        std::size_t unticked = 0, total = 0;
        for (const Ref<KBBaseNode>& child : top->children())
            if (auto* node = dynamic_cast<ZRTreeNode*>(child.get())) {
                ++total;
                if (node->selectState() == 0) ++unticked;
            }
        top->setSelectState(unticked == total ? 0 : (unticked == 0 ? 1 : 2));
        return;
    }
}

int ZRLanguageTreeModel::removeObjWithTreeNode(const Ref<ZRTreeNode>& top,
                                               const Ref<ZRTreeNode>& leaf) {
    if (!top || !leaf) return 0;
    KBNodeList& children = top->children();
    auto found = std::find_if(children.begin(), children.end(), [&](const Ref<KBBaseNode>& c) {
        auto* node = dynamic_cast<ZRTreeNode*>(c.get());
        return node && node->path() == leaf->path();
    });
    if (found == children.end()) return 0;
    children.erase(found);
    top->setCount(std::to_string(children.size()));
    top->setSize(getChiSizeWith(children));
    return 1;
}

std::string ZRLanguageTreeModel::getChiSizeWith(const KBNodeList& nodes) {
    std::uint64_t total = 0;
    for (const Ref<KBBaseNode>& node : nodes)
        if (auto* tree = dynamic_cast<ZRTreeNode*>(node.get()))
            total += AMPublicUtilities::volSpaceFromString(tree->size());
    return AMPublicUtilities::convertVolSpace(total);
}
