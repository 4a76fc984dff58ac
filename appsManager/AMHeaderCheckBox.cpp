#include "appsManager/AMHeaderCheckBox.h"

#include "platform/graphics/NSImage.h"

Ref<NSButton> AMHeaderCheckBox::make(const WeakRef<NSObject>& target) {
    Ref<NSButton> box = NSButton::make(NSMakeRect(13, 12, 16, 16));
    box->setBordered(false);
    box->setImage(NSImage::imageNamed("unsel"));
    box->setButtonType(NSButtonTypeMomentaryChange);
    box->setImageScaling(NSImageScaleAxesIndependently);
    box->setImagePosition(NSImageOnly);
    box->setTarget(target);
    box->setAction(SEL("selectAllButtonAction:"));
    return box;
}
