#pragma once
// The future a work frame hands the caller of its hosted cover panel;
// private to the frame's sources.

#include "core/shared_completion.h"

#include <optional>

namespace quillory::desktop {

// The future handed to the caller of hostCoverPanel, completed at most once.
struct DesktopCoverPanelCompletion {
    SharedCompletion done;
    std::optional<bool> result;

    void complete(std::optional<bool> value) {
        if (done.isDone()) return;
        result = value;
        done.finish();
    }
};

}  // namespace quillory::desktop
