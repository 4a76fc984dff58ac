#pragma once
// The image buttons of the Languages screen: the Remove button, which the screen makes itself,
// and the select-all and sort buttons of its interface file. Each draws the four images of its
// name: "<name>", "<name>_press", "<name>_hover" and "<name>_disable".

#include <string>

#include "controls/buttons/TCImageButton.h"

class ZRLanguageButtons {
  public:
    /// The Remove button at the foot of the screen, unusable until something is ticked; its
    /// click sends "removeAllSelectLanguage" to `target`.
    static Ref<TCImageButton> makeRemoveButton(const WeakRef<NSObject>& target);
    /// Makes `button`, when there is one, usable with the images of `name`; its click sends
    /// `action` to `target`.
    static void setUp(TCImageButton* button, const std::string& name, const char* action,
                      const WeakRef<NSObject>& target);
};
