#pragma once
// Where failures go that no caller catches (a detached task, a menu action):
// the handler the composition root installs, which writes the diagnostics
// log; the debug console before one is installed.
//
//     spawnReported(workspace->archiveWork(id), QStringLiteral("library-work-list"));

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace quillory {

using UncaughtFailureHandler = std::function<void(const std::exception_ptr& error, const QString& sourceTag)>;

// Replaces the handler; an empty one restores the debug console.
void setUncaughtFailureHandler(UncaughtFailureHandler handler);
void reportUncaughtFailure(const std::exception_ptr& error, const QString& sourceTag);
// Runs a task nobody awaits and reports its failure.
void spawnReported(QCoro::Task<void> task, QString sourceTag);

}  // namespace quillory
