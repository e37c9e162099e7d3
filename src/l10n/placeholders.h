#pragma once
// Puts argument values into "{name}" placeholders.

#include "l10n/text_args.h"

namespace quillory::l10n {

// One pass over the text: each "{name}" whose name is among the arguments
// becomes that argument's value; other braces stay as they are. Inserted
// values are never scanned again, so a value holding "{count}" stays literal.
QString fillPlaceholders(const QString& text, const TextArgs& args);

// The names of the "{name}" placeholders in a text, in order, without repeats;
// a name is one or more ASCII letters, digits or "_".
QStringList placeholderNames(const QString& text);

}  // namespace quillory::l10n
