#pragma once
// The check box in a catalogue list's header: a borderless 16-point image button at the left
// of the header view that ticks or unticks every shown row.

#include "platform/appkit/NSButton.h"

class AMHeaderCheckBox {
  public:
    /// A new check box, unticked, whose click sends "selectAllButtonAction:" to `target`.
    static Ref<NSButton> make(const WeakRef<NSObject>& target);
};
