#pragma once
// The system's one token estimate, the same weights everywhere: a CJK
// character weighs 14, a blank 2, an ASCII letter or digit 5, any other
// UTF-16 code unit 10; twenty points make a token. Beside it the two cuts
// the context builders use.

#include <QString>
#include <QStringView>

namespace quillory::ai {

// The weights of all code units over 20, rounded up; 0 for the empty text.
int estimateTokens(QStringView text);

// The first `limit` code units followed by "..." when the text is longer;
// otherwise the text unchanged.
QString truncateToChars(const QString& text, int limit);

// The longest prefix whose weights over 20 stay within `limit` (no
// ellipsis; the cut may split a surrogate pair); empty for a limit below 1.
QString truncateToTokens(const QString& text, int limit);

}  // namespace quillory::ai
