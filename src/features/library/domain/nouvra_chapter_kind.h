#pragma once
// The kind of a chapter: a numbered body chapter, the preface or the
// appendix. story_chapters.kind keeps the storage string.

#include <QString>
#include <QStringView>

#include <array>

namespace quillory::library {

enum class NouvraChapterKind { Chapter, Preface, Appendix };

inline constexpr std::array kNouvraChapterKinds = {NouvraChapterKind::Chapter, NouvraChapterKind::Preface,
                                                   NouvraChapterKind::Appendix};

// "chapter", "preface", "appendix".
QString storageValue(NouvraChapterKind kind);
// The kind whose storage string equals the text exactly; Chapter for
// anything else, a null text included.
NouvraChapterKind nouvraChapterKindFromStorage(QStringView text);
// "NouvraChapterKind.chapter" and so on.
QString textForm(NouvraChapterKind kind);

}  // namespace quillory::library
