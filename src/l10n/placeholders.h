#pragma once
// Puts argument values into "{name}" placeholders and chooses plural forms.

#include "l10n/text_args.h"

namespace quillory::l10n {

// One pass over the text: each "{name}" whose name is among the arguments
// becomes that argument's value; other braces stay as they are. Inserted
// values are never scanned again, so a value holding "{count}" stays literal.
//
// "{name, plural, =0 {none} one {# chapter} other {# chapters}}" chooses the
// form for the argument's value: an "=N" form for exactly that text, else
// "one" for exactly "1", else "other"; "#" in the form is the value. Only the
// English texts count this way, so the one rule is English's. A form whose
// argument is missing, or that cannot be read, stays as written.
QString fillPlaceholders(const QString& text, const TextArgs& args);

// "1 chapter", "2 chapters": a count with the English noun that goes with
// it, by the same rule as a plural form. The text form takes a count already
// written out ("1", "1,024").
QString countedNoun(qint64 count, QStringView singular, QStringView plural);
QString countedNoun(const QString& count, QStringView singular, QStringView plural);

// The names of the "{name}" placeholders in a text, in order, without repeats;
// a name is one or more ASCII letters, digits or "_"; a plural form counts
// its argument and the placeholders of its forms.
QStringList placeholderNames(const QString& text);

}  // namespace quillory::l10n
