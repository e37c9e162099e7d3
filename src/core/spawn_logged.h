#pragma once
// Runs a task that nobody awaits and writes its failure to the debug console
// under a tag, so a fire-and-forget failure is never silent.
//
//     spawnLogged(saveDocument(), QStringLiteral("[LibraryChapterEditor] autosave failed: "));

#include <QCoroTask>
#include <QString>

namespace quillory {

void spawnLogged(QCoro::Task<void> task, QString tag);

}  // namespace quillory
