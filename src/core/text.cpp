#include "core/text.h"

#include <QStringDecoder>

namespace quillory::text {

bool isWhitespace(char32_t c) {
    switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QString trimmedEnd(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && isWhitespace(text[end - 1].unicode())) {
        --end;
    }
    return text.first(end).toString();
}

QStringView trimmedView(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every white space character of the set lies in the Basic Multilingual Plane.
    while (begin < end && isWhitespace(text[begin].unicode())) {
        ++begin;
    }
    while (end > begin && isWhitespace(text[end - 1].unicode())) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

QString trimmed(QStringView text) { return trimmedView(text).toString(); }

bool isBlank(QStringView text) { return trimmedView(text).isEmpty(); }

int codePointCount(QStringView text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

bool splitsSurrogatePair(QStringView text, qsizetype at) {
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString decoded = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

}  // namespace quillory::text
