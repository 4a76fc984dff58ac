#pragma once
// The dialog that shows a removal tree before anything is deleted (the review of an uninstall,
// the confirmation of a language removal): a question with the number of groups, the tree with
// its ticks, highlight and group rows, Cancel and a confirming button, in a clear movable
// window whose close button ends the modal loop. Subclasses give the tree and what a tick and a
// confirmation do.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "controls/rowcells/NewButtonDelegate.h"
#include "platform/appkit/NSOutlineViewDataSource.h"
#include "platform/appkit/NSOutlineViewDelegate.h"
#include "platform/appkit/NSTextField.h"
#include "platform/appkit/NSWindowController.h"
#include "removal/RemovalTreeRows.h"

class MyNewOutlineView;
class TextImageButton;

class RemovalTreeWindowController : public NSWindowController,
                                    public NSOutlineViewDataSource,
                                    public NSOutlineViewDelegate,
                                    public NewButtonDelegate {
  public:
    /// Cancel and the confirming button get their images and texts and are usable.
    void awakeFromNib() override;
    /// Retargets the close button to closeWindow:, hides the other two and makes the window
    /// centred, clear and movable by its background.
    void windowDidLoad() override;
    /// The question, with the number of groups in green regular 20 points, centred.
    void setNodeLabelStyle();

    /// Cancel: closes the dialog.
    void clickedCancelBtn(NSObject* sender);
    /// Closes the window and stops the application's current modal loop.
    void closeWindow(NSObject* sender);

    /// A tick was clicked in a row (the row is selected by then): selectRemoveLanguage.
    void clickButtonAction(NewButton* cell) override;
    /// Toggles the ticks of the selected row.
    virtual void selectRemoveLanguage() = 0;

    /// Highlights the row approved for selection.
    std::optional<bool> shouldSelectItem(NSOutlineView* outlineView,
                                         const Ref<NSObject>& item) override;
    /// No cell is edited in place.
    std::optional<bool> shouldEditTableColumn(NSOutlineView* outlineView, NSTableColumn* column,
                                              const Ref<NSObject>& item) override;
    /// Columns are not selected.
    std::optional<bool> shouldSelectTableColumn(NSOutlineView* outlineView,
                                                NSTableColumn* column) override;
    /// The highlight goes when the highlighted row is chosen again.
    void outlineViewSelectionDidChange(const NSNotification& notification) override;

    const Ref<TextImageButton>& cancelButton() const { return cancelButton_; }
    void setCancelButton(const Ref<TextImageButton>& button) { cancelButton_ = button; }
    /// The confirming button (Uninstall, Remove).
    const Ref<TextImageButton>& uninstallButton() const { return uninstallButton_; }
    void setUninstallButton(const Ref<TextImageButton>& button) { uninstallButton_ = button; }
    const Ref<MyNewOutlineView>& outlineView() const { return outlineView_; }
    void setOutlineView(const Ref<MyNewOutlineView>& outline) { outlineView_ = outline; }
    const Ref<NSTextField>& nodeLabel() const { return nodeLabel_; }
    void setNodeLabel(const Ref<NSTextField>& label) { nodeLabel_ = label; }
    /// The row numbers of the group rows as decimal text.
    const std::vector<std::string>& rootArr() const { return rows_.rootArr(); }

    /// Registers the outlets and actions every such dialog has.
    static void registerClass();

  protected:
    /// `question` takes the number of groups (%@); `confirmTitle` labels the confirming button.
    RemovalTreeWindowController(const char* question, const char* confirmTitle)
        : question_(question), confirmTitle_(confirmTitle) {}
    /// The number of groups the question counts.
    virtual std::size_t groupCount() const = 0;

    /// Whether `item` is among the `ticked` items (by identity).
    template <class Item>
    static bool isTickedIn(const std::vector<Ref<Item>>& ticked, const Item* item) {
        return std::any_of(ticked.begin(), ticked.end(),
                           [item](const Ref<Item>& t) { return t.get() == item; });
    }
    /// How many of `group` are ticked.
    template <class Item>
    static long tickedCountIn(const std::vector<Ref<Item>>& ticked,
                              const std::vector<Ref<Item>>& group) {
        return std::count_if(group.begin(), group.end(),
                             [&ticked](const Ref<Item>& i) { return isTickedIn(ticked, i.get()); });
    }
    /// Toggles the tick of one item: unticked it goes to the end of `ticked`, ticked it leaves.
    template <class Item>
    static void toggleTick(std::vector<Ref<Item>>& ticked, const Ref<Item>& item) {
        if (!untickIn(ticked, item.get())) ticked.push_back(item);
    }
    /// Toggles the ticks of a group row: a fully ticked group is unticked, any other becomes
    /// fully ticked, its unticked items going to the end of `ticked` in group order.
    template <class Item>
    static void toggleGroupTicks(std::vector<Ref<Item>>& ticked,
                                 const std::vector<Ref<Item>>& group) {
        if (tickedCountIn(ticked, group) == static_cast<long>(group.size())) {
            for (const Ref<Item>& item : group)
                untickIn(ticked, item.get());
        } else {
            for (const Ref<Item>& item : group)
                if (!isTickedIn(ticked, item.get())) ticked.push_back(item);
        }
    }
    /// Takes `item` off `ticked` (its first entry); answers whether it was there.
    template <class Item>
    static bool untickIn(std::vector<Ref<Item>>& ticked, const Item* item) {
        auto found = std::find_if(ticked.begin(), ticked.end(),
                                  [item](const Ref<Item>& t) { return t.get() == item; });
        if (found == ticked.end()) return false;
        ticked.erase(found);
        return true;
    }
    /// After a toggle: the confirming button is usable while something is ticked, and the tree
    /// draws the new ticks.
    void ticksChanged(bool anyTicked);

    RemovalTreeRows rows_;

  private:
    const char* question_;
    const char* confirmTitle_;
    Ref<TextImageButton> cancelButton_;
    Ref<TextImageButton> uninstallButton_;
    Ref<MyNewOutlineView> outlineView_;
    Ref<NSTextField> nodeLabel_;
};
