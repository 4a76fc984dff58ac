// Catches a catalogue model that sorts size texts as text rather than by the size they stand
// for, reorders rows that compare the same, trims or ignores spaces or case in a search, drops
// or reorders ticks when the rows are sorted, or lets select-all tick or untick rows a search
// has hidden.
#include "appsManager/AMCatalogueModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Items = AMCatalogueModel::Items;

/// A model listing one item per (name, size) pair, in that scan order; each item's path is its
/// position ("0", "1", ...), which tells apart items of the same name or size.
AMCatalogueModel modelOf(const std::vector<std::pair<std::string, std::string>>& rows) {
    Items items;
    for (const auto& [name, size] : rows) {
        Ref<AMAppItem> item = AMAppItem::make();
        item->setName(name);
        item->setSize(size);
        item->setPath(std::to_string(items.size()));
        items.push_back(item);
    }
    AMCatalogueModel model;
    model.append(items);
    return model;
}

std::string paths(const Items& items) {
    std::string out;
    for (const Ref<AMAppItem>& item : items)
        out += item->path();
    return out;
}

std::vector<std::string> names(const Items& items) {
    std::vector<std::string> out;
    for (const Ref<AMAppItem>& item : items)
        out.push_back(item->name());
    return out;
}

TEST(AMCatalogueModel, SortsByNameOrByTheSizeTheTextStandsForKeepingTiesInOrder) {
    // 1 and 2 tie by name and, in different units, by size; names compare byte by byte, so
    // capitals come first and "Zed" goes before "Zed 2".
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Zed", "900.00 KB"},  {"apple", "1.00 GB"}, {"Mid", "2.50 MB"},
        {"Mid", "2500.00 KB"}, {"Zed 2", "0KB"},     {"big", "1.00 TB"}};
    struct Case {
        int type, upDown;
        std::string order;
    } cases[] = {
        {1, 1, "230415"},
        {1, 2, "514023"},
        {2, 1, "402315"},
        {2, 2, "512304"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.upDown));
        AMCatalogueModel model = modelOf(rows);
        model.sort(c.type, c.upDown);
        EXPECT_EQ(paths(model.shown()), c.order);
        EXPECT_EQ(paths(model.all()), "012345");
    }
}

TEST(AMCatalogueModel, SearchKeepsSpacesAndIgnoresCase) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Google Chrome", "0KB"}, {"google  drive", "0KB"}, {" Slack", "0KB"}, {"Notes", "0KB"}};
    struct Case {
        NSStringOpt key;
        std::string shown;
    } cases[] = {
        {std::string("CHROME"), "0"}, {std::string("gOOGLE"), "01"},   {std::string("e c"), "0"},
        {std::string(" "), "012"},    {std::string("  "), "1"},        {std::string(" s"), "2"},
        {std::string("(NULL)"), ""},  {std::string("(null)"), "0123"}, {std::string(""), "0123"},
        {std::nullopt, "0123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.value_or("nil"));
        AMCatalogueModel model = modelOf(rows);
        EXPECT_TRUE(model.search(c.key));
        EXPECT_EQ(paths(model.shown()), c.shown);
    }
}

TEST(AMCatalogueModel, TicksSurviveASort) {
    AMCatalogueModel model = modelOf({{"c", "1.00 KB"}, {"a", "3.00 KB"}, {"b", "2.00 KB"}});
    ASSERT_TRUE(model.toggleAt(1));  // a
    ASSERT_TRUE(model.toggleAt(0));  // c
    model.sort(2, 2);
    EXPECT_EQ(names(model.shown()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(names(model.ticked()), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(model.isTicked(model.shown()[2].get()));
    EXPECT_FALSE(model.isTicked(model.shown()[1].get()));
    // The rows have moved: a click now unticks the item it lands on.
    ASSERT_TRUE(model.toggleAt(2));
    EXPECT_EQ(names(model.ticked()), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(model.toggleAt(3));
    EXPECT_FALSE(model.toggleAt(-1));
    EXPECT_EQ(names(model.ticked()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(model.tickedSpace(), 3000.0f);
}

TEST(AMCatalogueModel, SelectAllReachesOnlyTheRowsASearchShows) {
    AMCatalogueModel model = modelOf({{"Alpha", ""}, {"Beta", ""}, {"Alps", ""}, {"Gamma", ""}});
    ASSERT_TRUE(model.toggleAt(3));  // Gamma, then hidden by the search
    model.search(std::string("al"));
    EXPECT_TRUE(model.ticked().empty());

    model.toggleAll();
    EXPECT_EQ(names(model.ticked()), (std::vector<std::string>{"Alpha", "Alps"}));
    model.search(std::nullopt);
    EXPECT_EQ(names(model.ticked()), (std::vector<std::string>{"Alpha", "Alps", "Gamma"}));
    EXPECT_FALSE(model.all()[1]->bIsSelected());

    // All shown rows ticked: select-all unticks them, and only them.
    model.search(std::string("AL"));
    model.toggleAll();
    EXPECT_TRUE(model.ticked().empty());
    model.search(std::string());
    EXPECT_EQ(names(model.ticked()), (std::vector<std::string>{"Gamma"}));
}

TEST(AMCatalogueModel, ColumnTextsStandInForMissingVersionAndIdentifier) {
    struct Case {
        NSStringOpt version, bundleID;
        std::string column;
        std::optional<std::string> text;
    } cases[] = {
        {std::string("2.1"), std::string("org.x"), "appname", std::string("Tool")},
        {std::string("2.1"), std::nullopt, "version", std::string("2.1")},
        {std::nullopt, std::nullopt, "version", std::string("Unknow")},
        {std::string(), std::nullopt, "version", std::string("Unknow")},
        {std::nullopt, std::string("org.x"), "bundleID", std::string("org.x")},
        {std::nullopt, std::nullopt, "bundleID", std::string()},
        {std::nullopt, std::nullopt, "Size", std::nullopt},
        {std::nullopt, std::nullopt, "CheckBox", std::nullopt},
    };
    for (const Case& c : cases) {
        Ref<AMAppItem> item = AMAppItem::make();
        item->setName("Tool");
        item->setSize("1.00 KB");
        item->setBundleVersion(c.version);
        item->setBundleID(c.bundleID);
        EXPECT_EQ(AMCatalogueModel::columnText(*item, c.column), c.text) << c.column;
    }
}

}  // namespace
