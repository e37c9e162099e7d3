#pragma once
// What the AI inbox's and the analysis history's routes share: pushing a
// work's page over the page of a context, and a routed page's back step.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillory::app {

// Pushes the route of the work over the page of context; completes when it is popped.
QCoro::Task<void> pushWorkAnalysisRoute(QWidget* context, QString routeName, QString workId);

// Pops the routed page through the router above it once the builder has set it; nothing before or after.
std::function<void()> analysisPagePop(std::shared_ptr<QPointer<QWidget>> page);

}  // namespace quillory::app
