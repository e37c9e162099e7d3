#pragma once
// What the rhythm workspace's chapter toolbar does to a chapter itself:
// deleting it after the author confirms, and editing its title and summary
// in the meta editor sheet. Both report whether they stored something, so
// the workspace knows to reload its chapters.

#include "data/database/tables.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace quillory::story {

class StoryRepository;

// Asks first; a failure shows its own text through showMessage and deletes nothing.
QCoro::Task<bool> deleteRhythmChapter(QWidget* context, std::shared_ptr<StoryRepository> repository,
                                      QString chapterId, std::function<void(const QString&)> showMessage);

// Opens the meta editor with the chapter's summary and title; stores the
// result with the summary source "manual". A dismissed sheet stores nothing.
QCoro::Task<bool> editRhythmChapterMeta(QWidget* context, std::shared_ptr<StoryRepository> repository,
                                        database::StoryChapter chapter);

}  // namespace quillory::story
