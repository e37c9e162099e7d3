#pragma once
// What the two source files of the chapter editor's content state share: the
// state is one class over two files, its loading, edits and saving in one,
// the writing position and the reader's positions in the other.

#include <QString>

#include <exception>

namespace quillory::chapter_page::content_state_detail {

inline const QString kTag = QStringLiteral("[LibraryChapterEditor] ");

QString errorText(const std::exception_ptr& error);

void editorLog(const QString& line);

}  // namespace quillory::chapter_page::content_state_detail
