#pragma once
// Cleaning an AI-generated chapter draft and merging it into the chapter text.

#include <QString>
#include <QStringView>

namespace quillory::story {

enum class ChapterDraftWriteMode { Append, Replace };

// "ChapterDraftWriteMode." followed by the value name.
QString textForm(ChapterDraftWriteMode mode);

// Trims, unwraps one ``` fence (with its language word), shortens runs of
// three or more line feeds to two, and trims again.
QString normalizeChapterDraftText(QStringView text);

// The cleaned draft after the trimmed existing text and a blank line, or the
// cleaned draft alone when replacing or when the existing text is blank.
QString mergeChapterDraft(QStringView generated, QStringView existing, ChapterDraftWriteMode mode);

}  // namespace quillory::story
