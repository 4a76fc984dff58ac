#include "appsManager/AMRowSizer.h"

#include <utility>

#include "appsManager/RelatedAppFilesScanner.h"
#include "platform/dispatch/Dispatch.h"

AMRowSizer::AMRowSizer(Arrived arrived) : state_(std::make_shared<State>()) {
    state_->arrived = std::move(arrived);
}

std::string AMRowSizer::sizeToShow(const Ref<AMAppItem>& item) {
    std::string size = item->size();
    if (item->bIsGetSize()) return size;
    item->setBIsGetSize(true);
    std::weak_ptr<State> weak = state_;
    const std::string path = item->path();
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
                   [weak, item, path] {
                       const std::string computed = RelatedAppFilesScanner::getFileSizeItem(path);
                       // The main thread never waits for a size task, so waiting for it here
                       // cannot deadlock.
                       dispatch_sync(dispatch_get_main_queue(), [&] {
                           // The size belongs to the record itself, shown or not.
                           item->setSize(computed);
                           if (auto state = weak.lock(); state && state->arrived)
                               state->arrived(item);
                       });
                   });
    return size;
}
