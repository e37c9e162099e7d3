#pragma once
// The analysis history over the library's story data: its own route, pushed
// by showAnalysisHistoryPage, and the page the AI workbench embeds in its
// history tab.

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

inline const QString kLibraryAnalysisHistoryRoute = QStringLiteral("library-analysis-history");
inline const QString kLibraryAnalysisHistoryPath = QStringLiteral("/library/work/:workId/analysis-history");

// Pushes the history of the work over the page of context; completes when it is popped.
// The route builds its services over the registry's workspace repository.
QCoro::Task<void> showAnalysisHistoryPage(QWidget* context, QString workId);

QWidget* buildLibraryAnalysisHistoryRoutePage(const AppRouteBuildContext& context);

// The workbench's embedded history; its snack bars go through toasts.
QWidget* buildEmbeddedAnalysisHistoryPage(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString workId,
                                          std::shared_ptr<const AppToastService> toasts, QWidget* parent);

}  // namespace quillory::app
