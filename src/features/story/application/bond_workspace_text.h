#pragma once
// The texts of the relationship screens: the catalogue's text for the key,
// else the built-in Chinese or English one for the app language, with the
// named "{placeholder}" values put in either way.

#include "l10n/text_args.h"

#include <QString>

namespace quillory::story {

QString bondWorkspaceText(const QString& key, const QString& english, const QString& chinese,
                          const l10n::TextArgs& namedArgs = {});

}  // namespace quillory::story
