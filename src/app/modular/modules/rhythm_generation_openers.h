#pragma once
// The design graph page's Generate of one outline node: the AI's children
// of a book or stage node, or the chapter plans of a beat, over the page's
// window with the session's access token, the billing notices, the sign-in
// page and the toasts.

#include "features/story/application/rhythm_tree_outline.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace quillory::app {

class AppServiceRegistry;

struct RhythmGenerationOpeners {
    std::function<QCoro::Task<void>(QWidget* context, QString workId, story::RhythmTreeOutlineNode node)> children;
    // True when something was written.
    std::function<QCoro::Task<bool>(QWidget* context, QString workId, story::RhythmTreeOutlineNode beat,
                                    story::RhythmTreeOutlineNode parent)>
        chapters;
};

// Both empty without a story workspace.
RhythmGenerationOpeners rhythmGenerationOpeners(AppServiceRegistry& registry);

}  // namespace quillory::app
