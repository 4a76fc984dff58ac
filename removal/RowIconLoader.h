#pragma once
// File icons of list rows, read off the main thread: a row that asks for an icon not decoded
// yet is drawn with a stand-in, the icon is read once on the workers, and the owner is
// told on the main queue when it is ready, so that it redraws the rows that show it.

#include <functional>
#include <memory>
#include <set>

#include "platform/dispatch/LimitedQueue.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/NSImage.h"

class RowIconLoader {
  public:
    /// Told on the main queue that `icon` is ready; never after the loader is gone.
    using Arrived = std::function<void(const NSImage* icon)>;

    /// Which icons a row may draw before the loader has told of them.
    enum class Drawing {
        /// An icon decoded by then, or one of the application's own named images (cheap, and
        /// already the look of the screen).
        WhenDecoded,
        /// Only an icon decoded before it was asked for: any other, named images too, is
        /// read on the workers and drawn from the redraw that follows its arrival.
        AfterArrival,
    };

    explicit RowIconLoader(Arrived arrived, Drawing drawing = Drawing::WhenDecoded);
    RowIconLoader(const RowIconLoader&) = delete;
    RowIconLoader& operator=(const RowIconLoader&) = delete;

    /// What a row draws now for `icon`: the icon itself when the loader's Drawing allows it;
    /// otherwise `standIn`, and the icon's decode starts on the global queue unless it runs
    /// already. Main thread.
    Ref<NSImage> imageToDraw(const Ref<NSImage>& icon, const Ref<NSImage>& standIn);
    /// Whether `icon` is being read on the global queue now. Main thread.
    bool isLoading(const NSImage* icon) const;

    /// Where the lists read their icons: on the global queue, as many at once as large icons
    /// may be decoded at once (a full-size member takes megabytes until it is scaled); the
    /// others wait their turn without holding a worker that a scan needs.
    static LimitedQueue& decodeQueue();

  private:
    struct State {
        std::set<const NSImage*> loading;
        Arrived arrived;
    };
    bool drawsNow(const NSImage& icon) const;

    Drawing drawing_;
    std::shared_ptr<State> state_;
};
