#pragma once
// The cancellation of one streamed AI request: a flag that starts false and
// the listeners to call when it is set. Shared by the caller and the stream.

#include <functional>
#include <vector>

namespace quillory::ai {

class CancelToken {
public:
    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    bool isCancelled() const { return cancelled_; }
    // Once only: sets the flag, calls the listeners registered so far in
    // their order, then forgets them. Later calls do nothing.
    void cancel();
    // Called at once when already cancelled, else kept for cancel().
    void onCancel(std::function<void()> listener);

private:
    bool cancelled_ = false;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace quillory::ai
