#include "core/utf8_trim.h"

#include "core/text.h"

#include <QString>

#include <algorithm>

namespace quillory::text {

namespace {

// The code point of one UTF-8 sequence; U+FFFD when it is not exactly one.
char32_t utf8CodePoint(QByteArrayView sequence) {
    if (sequence.size() == 1 && static_cast<unsigned char>(sequence.front()) < 0x80) {
        return static_cast<unsigned char>(sequence.front());
    }
    const QString decoded = QString::fromUtf8(sequence);
    return decoded.size() == 1 ? decoded.front().unicode() : char32_t(0xFFFD);
}

qsizetype utf8SequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    return lead < 0xF0 ? 3 : 4;
}

}  // namespace

QByteArrayView trimmedUtf8View(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        const qsizetype length = std::min(utf8SequenceLength(static_cast<unsigned char>(text[begin])), end - begin);
        if (!isWhitespace(utf8CodePoint(text.sliced(begin, length)))) break;
        begin += length;
    }
    while (end > begin) {
        // Back over continuation bytes to the start of the last code point.
        qsizetype start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        if (!isWhitespace(utf8CodePoint(text.sliced(start, end - start)))) break;
        end = start;
    }
    return text.sliced(begin, end - begin);
}


}  // namespace quillory::text
