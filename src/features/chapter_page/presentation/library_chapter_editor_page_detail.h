#pragma once
// What the source files of the chapter editor page share. The page is one
// class over four files, one per part: the page with its saving and leaving,
// its chrome, header, tools and drawer, its sheets, and its bookmarks,
// annotations and route targets.

#include "features/chapter_page/presentation/library_chapter_editor_page.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>

namespace quillory::chapter_page::editor_page_detail {

inline const QString kPageTag = QStringLiteral("[LibraryChapterEditorPage] ");

// Coroutines of their own, not coroutine lambdas: a lambda's captures die
// with the function object, a coroutine's parameters live in its frame.
QCoro::Task<void> flushContentPendingSave(QPointer<ChapterEditorContent> content);

QString pageErrorText(const std::exception& error);

}  // namespace quillory::chapter_page::editor_page_detail
