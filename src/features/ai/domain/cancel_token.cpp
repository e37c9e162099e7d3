#include "features/ai/domain/cancel_token.h"

namespace quillory::ai {

void CancelToken::cancel() {
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
    // A listener may register another; it runs at once, the flag being set.
    const std::vector<std::function<void()>> snapshot = listeners_;
    for (const std::function<void()>& listener : snapshot) {
        listener();
    }
    listeners_.clear();
}

void CancelToken::onCancel(std::function<void()> listener) {
    if (cancelled_) {
        listener();
        return;
    }
    listeners_.push_back(std::move(listener));
}

}  // namespace quillory::ai
