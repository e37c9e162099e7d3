#pragma once
// The stored and shown word count of a chapter: each ASCII Latin token (letters
// and digits, joined by single . _ ' ’ or -) counts one, each CJK-like code
// unit counts one, everything else nothing. Works on UTF-16 code units, so
// characters outside the Basic Multilingual Plane never count.

#include <QStringView>

namespace quillory::story {

int countMixedLanguageWords(QStringView text);

}  // namespace quillory::story
