/*
 * Computes FNV-1a hashes by XORing each unit into the running value and then multiplying by the
 * prime, with unsigned overflow doing the reduction modulo 2^32 or 2^64.
 */
#include "core/fnv_hash.h"

namespace quillory::fnv {

quint32 hash32Utf16(QStringView text) {
    quint32 hash = kOffsetBasis32;
    for (const QChar unit : text) {
        hash = (hash ^ unit.unicode()) * kPrime32;
    }
    return hash;
}

quint32 hash32Bytes(QByteArrayView bytes) {
    quint32 hash = kOffsetBasis32;
    for (const char byte : bytes) {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed and
        // change the hash.
        hash = (hash ^ static_cast<quint8>(byte)) * kPrime32;
    }
    return hash;
}

quint32 hash31Utf16(QStringView text) {
    quint32 hash = kOffsetBasis32;
    for (const QChar unit : text) {
        hash = ((hash ^ unit.unicode()) * kPrime32) & 0x7fffffffu;
    }
    return hash;
}

quint64 hash64Bytes(QByteArrayView bytes) {
    quint64 hash = kOffsetBasis64;
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<quint8>(byte)) * kPrime64;
    }
    return hash;
}

// The padding keeps the width fixed: 0x1f gives "0000001f".
QString hex32(quint32 value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')); }

QString hex64(quint64 value) { return QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0')); }

QString hexUnpadded(quint64 value) { return QString::number(value, 16); }

QString contentHash(QStringView text) { return hex32(hash32Utf16(text)); }

}  // namespace quillory::fnv
