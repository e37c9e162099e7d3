#pragma once
// Chapter texts that tell whether they arrived whole: a first line with the
// body's length and content hash, then the body.

#include "core/fnv_hash.h"

#include <QRandomGenerator>
#include <QString>

inline QString makeChecksummedText(quint32 seed, int length) {
    static const QString alphabet = QStringLiteral("天地玄黄宇宙洪荒 abcdefg\n，。Hello world 山海经");
    QRandomGenerator random(seed);
    QString body;
    body.reserve(length);
    for (int i = 0; i < length; ++i) {
        body.append(alphabet[random.bounded(int(alphabet.size()))]);
    }
    return QStringLiteral("len=%1 fnv=%2\n").arg(body.size()).arg(quillory::fnv::contentHash(body)) + body;
}

inline bool isCompleteChecksummedText(const QString& text) {
    const qsizetype newline = text.indexOf(u'\n');
    if (newline < 0) {
        return false;
    }
    const QString header = text.first(newline);
    const QString body = text.sliced(newline + 1);
    return header == QStringLiteral("len=%1 fnv=%2").arg(body.size()).arg(quillory::fnv::contentHash(body));
}
