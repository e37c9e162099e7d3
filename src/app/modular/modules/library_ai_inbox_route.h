#pragma once
// The AI inbox over the library's story data: its own route, pushed by
// showAiInboxPage, and the page the AI workbench embeds in its inbox tab.

#include "shell/app_route.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class QWidget;

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::app {

class AppToastService;

inline const QString kLibraryAiInboxRoute = QStringLiteral("library-ai-inbox");
inline const QString kLibraryAiInboxPath = QStringLiteral("/library/work/:workId/ai-inbox");

// Pushes the inbox of the work over the page of context; completes when it is popped.
// The route builds its services over the registry's workspace repository.
QCoro::Task<void> showAiInboxPage(QWidget* context, QString workId);

QWidget* buildLibraryAiInboxRoutePage(const AppRouteBuildContext& context);

// The workbench's embedded inbox; its snack bars go through toasts.
QWidget* buildEmbeddedAiInboxPage(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString workId,
                                  std::shared_ptr<const AppToastService> toasts, QWidget* parent);

}  // namespace quillory::app
