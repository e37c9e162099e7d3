#pragma once
// Strict UTF-8 decoding of bytes that arrive in pieces: a character split
// between pieces is decoded once its last byte is there, and any invalid
// sequence, or a character cut off at the end, is refused.
//
//     Utf8StreamDecoder decoder;
//     std::optional<QString> text = decoder.decode(piece);   // nothing: invalid
//     bool whole = decoder.finish();                           // false: cut off

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quillory::text {

class Utf8StreamDecoder {
public:
    // The text of every character completed by these bytes; nothing when
    // they hold an invalid sequence (the decoder is then of no further use).
    std::optional<QString> decode(QByteArrayView bytes);
    // True when the bytes so far ended on a character boundary.
    bool finish() const { return pending_.isEmpty(); }

private:
    QByteArray pending_;  // the start of a character that the next piece completes
};

}  // namespace quillory::text
