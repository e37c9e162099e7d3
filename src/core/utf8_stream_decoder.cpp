#include "core/utf8_stream_decoder.h"

#include "core/text.h"

namespace quillory::text {
namespace {

// Where a character that the bytes do not complete begins; the size when
// they end on a boundary. Invalid bytes are left for the strict decoder.
qsizetype utf8IncompleteTail(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte: look further back for its lead
        }
        qsizetype length = 1;
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
        }
        return length > back ? size - back : size;
    }
    return size;
}

}  // namespace

std::optional<QString> Utf8StreamDecoder::decode(QByteArrayView bytes) {
    QByteArrayView whole = bytes;
    QByteArray joined;
    if (!pending_.isEmpty()) {
        joined = pending_;
        joined.append(bytes);
        whole = joined;
    }
    const qsizetype complete = utf8IncompleteTail(whole);
    std::optional<QString> text = decodeUtf8Strict(whole.first(complete));
    pending_ = whole.sliced(complete).toByteArray();
    return text;
}

}  // namespace quillory::text
