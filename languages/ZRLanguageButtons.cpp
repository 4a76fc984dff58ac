#include "languages/ZRLanguageButtons.h"

Ref<TCImageButton> ZRLanguageButtons::makeRemoveButton(const WeakRef<NSObject>& target) {
    Ref<TCImageButton> button = TCImageButton::make();
    button->setImageFromFileNormalName("btn_remove", "btn_remove_press", "btn_remove_hover",
                                       "btn_remove_disable");
    button->setFrame(NSMakeRect(642, 566, 138, 36));
    button->setEnabled(false);
    button->setTarget(target);
    button->setAction(SEL("removeAllSelectLanguage"));
    return button;
}

void ZRLanguageButtons::setUp(TCImageButton* button, const std::string& name, const char* action,
                              const WeakRef<NSObject>& target) {
    if (!button) return;
    button->setTarget(target);
    button->setEnabled(true);
    button->setImageFromFileNormalName(name, name + "_press", name + "_hover", name + "_disable");
    button->setAction(SEL(action));
}
