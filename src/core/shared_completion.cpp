#include "core/shared_completion.h"

#include <utility>

namespace quillory {

void SharedCompletion::finish(std::exception_ptr error) {
    if (done_) return;
    done_ = true;
    error_ = std::move(error);
    for (std::coroutine_handle<> handle : std::exchange(waiting_, {})) handle.resume();
}

}  // namespace quillory
