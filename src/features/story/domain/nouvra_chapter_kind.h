#pragma once
// The kind of a chapter: a numbered body chapter, the preface or the
// appendix. story_chapters.kind keeps the storage string.

#include <QMetaType>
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

// Declared beside the type, so every use (test data columns among them) sees
// the declaration before it instantiates the type's meta type.
Q_DECLARE_METATYPE(quillory::library::NouvraChapterKind)
