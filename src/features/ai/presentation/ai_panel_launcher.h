#pragma once
// How the editor opens the AI writing panel: one launcher, handed to the
// chapter page, that completes with the text the author accepted, or with
// nothing when the panel closed without one (or AI is switched off). The
// accepted result's stored suggestion stays open until the caller settles
// it: applied once the text is written and saved, rejected otherwise.

#include "features/ai/domain/ai_writing_action.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::ai {

struct AiPanelRequest {
    QString chapterId;
    // The panel opens over this widget's window.
    QPointer<QWidget> anchor;
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    AiFunctionType action = AiFunctionType::polish;
    QString workId;
    std::optional<QString> selectedText;
    std::optional<AiSelectionLocalContext> localContext;
    std::vector<AiPanelInputTarget> inputTargets;
    // The author switched the panel's input range.
    std::function<void(AiPanelInputScope)> onScopeChanged;
};

struct AiPanelAcceptance {
    QString text;
    // Empty when nothing was stored for the result.
    std::function<QCoro::Task<void>(bool written)> settle;
};

using AiPanelLauncher = std::function<QCoro::Task<std::optional<AiPanelAcceptance>>(AiPanelRequest request)>;

}  // namespace quillory::ai
