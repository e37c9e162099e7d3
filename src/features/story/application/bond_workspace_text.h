#pragma once
// The texts of the relationship screens: the catalogue's text for the key,
// else the built-in Chinese or English one for the app language, with the
// named "{placeholder}" values put in either way.

#include "l10n/text_args.h"

#include <QString>

namespace quillory::story {

QString bondWorkspaceText(const QString& key, const QString& english, const QString& chinese,
                          const l10n::TextArgs& namedArgs = {});

// An event's chapter line: a bare range ("1-5") in the chapter wording, and a
// label that is already whole (the seeds store "第1-5章") as it stands, so it
// never reads "第 第1-5章 章".
QString bondChapterLabelText(const QString& chapterLabel);

}  // namespace quillory::story
