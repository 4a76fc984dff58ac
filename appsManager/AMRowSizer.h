#pragma once
// The sizes of a catalogue list's rows, computed lazily: the first time a row is displayed,
// its bundle is walked on the global queue, and the size text is written back to the item on
// the main queue, synchronously, before the owner is told so that it redraws the row.

#include <functional>
#include <memory>
#include <string>

#include "appsManager/AMAppItem.h"

class AMRowSizer {
  public:
    /// Told on the main queue once `item` holds its size; never after the sizer is gone.
    using Arrived = std::function<void(const Ref<AMAppItem>& item)>;

    explicit AMRowSizer(Arrived arrived);
    AMRowSizer(const AMRowSizer&) = delete;
    AMRowSizer& operator=(const AMRowSizer&) = delete;

    /// The size text `item`'s row shows now; its computation starts on the global queue the
    /// first time it is asked for. Main thread.
    std::string sizeToShow(const Ref<AMAppItem>& item);

  private:
    struct State {
        Arrived arrived;
    };
    std::shared_ptr<State> state_;
};
