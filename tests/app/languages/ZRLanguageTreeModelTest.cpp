// Catches a language-tree model whose ticks stop short of a group or its folders, whose
// removed folders linger in one of the two trees or leave a wrong count, size or tick behind
// on their group, and whose sort reaches into the tree not shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "languages/ZRLanguageTreeModel.h"

namespace {

Ref<ZRTreeNode> group(const std::string& title) {
    auto node = ZRTreeNode::make();
    node->setTitle(title);
    return node;
}

Ref<ZRTreeNode> folder(const Ref<ZRTreeNode>& top, const std::string& title,
                       const std::string& path, const std::string& size) {
    auto leaf = ZRTreeNode::initLeaf();
    leaf->setTitle(title);
    leaf->setPath(path);
    leaf->setSize(size);
    leaf->setFaterNode(top);
    top->children().push_back(leaf);
    top->setCount(std::to_string(top->children().size()));
    return leaf;
}

Ref<ZRTreeNode> childOf(const Ref<ZRTreeNode>& top, const std::string& title) {
    const KBNodeList& children = top->children();
    auto found = std::find_if(children.begin(), children.end(), [&](const Ref<KBBaseNode>& child) {
        return child->title() == title;
    });
    return found == children.end() ? nullptr : std::static_pointer_cast<ZRTreeNode>(*found);
}

std::vector<std::string> titles(const ZRNodeList& roots) {
    std::vector<std::string> out(roots.size());
    std::transform(roots.begin(), roots.end(), out.begin(),
                   [](const Ref<ZRTreeNode>& node) { return node->title(); });
    return out;
}

// Two bundles and two languages, each folder in both trees under its own node:
//   by language:     German {Alpha.app 1 KB, Beta.app 2 KB}, French {Alpha.app 4 KB}
//   by application:  Alpha.app {German 1 KB, French 4 KB}, Beta.app {German 2 KB}
class LanguageTrees : public ::testing::Test {
  protected:
    void SetUp() override {
        german = group("German");
        french = group("French");
        alpha = group("Alpha.app");
        beta = group("Beta.app");
        folder(german, "Alpha.app", "/t/Alpha.app/de.lproj", "1.00 KB");
        folder(german, "Beta.app", "/t/Beta.app/de.lproj", "2.00 KB");
        folder(french, "Alpha.app", "/t/Alpha.app/fr.lproj", "4.00 KB");
        folder(alpha, "German", "/t/Alpha.app/de.lproj", "1.00 KB");
        folder(alpha, "French", "/t/Alpha.app/fr.lproj", "4.00 KB");
        folder(beta, "German", "/t/Beta.app/de.lproj", "2.00 KB");
        model.install({alpha, beta}, {german, french});
    }

    ZRLanguageTreeModel model;
    Ref<ZRTreeNode> german, french, alpha, beta;
};

TEST_F(LanguageTrees, TicksGoDownFromATopNodeAndUpFromAFolder) {
    // Each click as the screen makes it: the toggled state, then carried along.
    auto click = [](const Ref<ZRTreeNode>& node) {
        const int state = ZRLanguageTreeModel::toggledState(*node);
        node->setSelectState(state);
        ZRLanguageTreeModel::propagateTick(*node, state);
    };
    Ref<ZRTreeNode> de = childOf(german, "Alpha.app");
    Ref<ZRTreeNode> deBeta = childOf(german, "Beta.app");
    Ref<ZRTreeNode> fr = childOf(french, "Alpha.app");
    struct Step {
        const char* name;
        Ref<ZRTreeNode> clicked;
        std::vector<int> states;  // German, its two folders, French, its folder
    } steps[] = {
        {"a folder of two: its group partly ticked", de, {2, 1, 0, 0, 0}},
        {"the only folder: its group ticked", fr, {2, 1, 0, 1, 1}},
        {"a partly ticked group ticks both folders", german, {1, 1, 1, 1, 1}},
        {"unticking one folder of a ticked group", deBeta, {2, 1, 0, 1, 1}},
        {"a ticked group unticks its folder", french, {2, 1, 0, 0, 0}},
        {"unticking the last ticked folder", de, {0, 0, 0, 0, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        click(s.clicked);
        EXPECT_EQ((std::vector<int>{german->selectState(), de->selectState(), deBeta->selectState(),
                                    french->selectState(), fr->selectState()}),
                  s.states);
    }
    EXPECT_EQ(alpha->selectState() + beta->selectState(), 0) << "the other tree keeps its own";
    for (const auto& child : alpha->children())
        EXPECT_EQ(std::static_pointer_cast<ZRTreeNode>(child)->selectState(), 0);
}

TEST_F(LanguageTrees, ARemovedFolderLeavesBothTreesAndItsGroupsAreRecounted) {
    struct Case {
        const char* name;
        std::vector<std::string> removed;  // paths, reported one after the other
        std::vector<int> ticked;           // German's folders ticked beforehand (by index)
        std::vector<std::string> languages, applications;
        std::string germanCount, germanSize;
        int germanState;
    } cases[] = {
        {"one of two folders: the group stays, recounted",
         {"/t/Beta.app/de.lproj"},
         {},
         {"German", "French"},
         {"Alpha.app"},  // Beta.app had only that folder
         "1",
         "1.00 KB",
         0},
        {"the ticked folder goes: the unticked one left unticks the group",
         {"/t/Alpha.app/de.lproj"},
         {0},
         {"German", "French"},
         {"Alpha.app", "Beta.app"},
         "1",
         "2.00 KB",
         0},
        {"the unticked folder goes: the ticked one left ticks the group",
         {"/t/Alpha.app/de.lproj"},
         {1},
         {"German", "French"},
         {"Alpha.app", "Beta.app"},
         "1",
         "2.00 KB",
         1},
        {"a path that no tree holds changes nothing",
         {"/t/Gamma.app/de.lproj"},
         {0},
         {"German", "French"},
         {"Alpha.app", "Beta.app"},
         "2",
         "",
         2},
        {"every folder of a group: the group goes from the roots",
         {"/t/Alpha.app/fr.lproj", "/t/Alpha.app/de.lproj"},
         {},
         {"German"},
         {"Beta.app"},
         "1",
         "2.00 KB",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.ticked.empty()) {
            for (int i : c.ticked)
                std::static_pointer_cast<ZRTreeNode>(german->children()[i])->setSelectState(1);
            german->setSelectState(2);
        }
        for (const std::string& path : c.removed) {
            auto reported = ZRTreeNode::initLeaf();
            reported->setPath(path);
            model.dropRemoved(reported);
        }
        EXPECT_EQ(titles(model.languageApps()), c.languages);
        EXPECT_EQ(titles(model.appLanguages()), c.applications);
        EXPECT_EQ(german->count(), c.germanCount);
        EXPECT_EQ(german->size(), c.germanSize);
        EXPECT_EQ(german->selectState(), c.germanState);
    }
    // The last case emptied Alpha.app in the other tree: it was recounted before it went.
    EXPECT_EQ(alpha->count(), "0");
    EXPECT_EQ(alpha->size(), "0.00 KB");
}

TEST_F(LanguageTrees, AReportedTopNodeLeavesTheRootsWhole) {
    model.dropRemoved(german);
    EXPECT_EQ(titles(model.languageApps()), std::vector<std::string>{"French"});
    EXPECT_EQ(titles(model.appLanguages()), (std::vector<std::string>{"Alpha.app", "Beta.app"}));
    EXPECT_EQ(alpha->count(), "2") << "its folders stay under the bundles";
}

TEST_F(LanguageTrees, SortReordersOnlyTheShownRoots) {
    struct Case {
        bool byApplication;
        int type, upDown;
        std::vector<std::string> shown, other;
    } cases[] = {
        {false, 2, 2, {"French", "German"}, {"Alpha.app", "Beta.app"}},
        {false, 1, 1, {"French", "German"}, {"Alpha.app", "Beta.app"}},
        {true, 2, 1, {"Beta.app", "Alpha.app"}, {"German", "French"}},
        {true, 1, 2, {"Beta.app", "Alpha.app"}, {"German", "French"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.byApplication) + " " + std::to_string(c.type) + " " +
                     std::to_string(c.upDown));
        SetUp();
        german->setSize("3.00 KB");
        french->setSize("4.00 KB");
        alpha->setSize("5.00 KB");
        beta->setSize("2.00 KB");
        model.setShowsApplications(c.byApplication);
        model.sortShown(c.type, c.upDown);
        EXPECT_EQ(titles(model.shown()), c.shown);
        EXPECT_EQ(titles(c.byApplication ? model.languageApps() : model.appLanguages()), c.other);
        EXPECT_EQ(german->children().front()->title(), "Alpha.app") << "folders keep order";
    }
}

}  // namespace
