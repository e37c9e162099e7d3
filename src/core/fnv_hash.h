#pragma once
// FNV-1a hashes shared across features. The text forms walk UTF-16 code units
// (one step per whole unit, not per byte), so they differ from a hash of the
// UTF-8 encoding for any text outside ASCII; stored hashes depend on that.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quillory::fnv {

inline constexpr quint32 kOffsetBasis32 = 0x811c9dc5u;
inline constexpr quint32 kPrime32 = 16777619u;
inline constexpr quint64 kOffsetBasis64 = 0xcbf29ce484222325ull;
inline constexpr quint64 kPrime64 = 0x100000001b3ull;

// 32-bit FNV-1a over UTF-16 code units.
quint32 hash32Utf16(QStringView text);
// 32-bit FNV-1a over bytes.
quint32 hash32Bytes(QByteArrayView bytes);
// The 31-bit variant: the same steps, keeping only the low 31 bits after each
// unit. The empty text keeps the full offset basis.
quint32 hash31Utf16(QStringView text);
// 64-bit FNV-1a over bytes.
quint64 hash64Bytes(QByteArrayView bytes);

// Lower-case hexadecimal, left-padded to 8 and 16 digits.
QString hex32(quint32 value);
QString hex64(quint64 value);
// Lower-case hexadecimal without leading zeros.
QString hexUnpadded(quint64 value);

// The content hash of chapter texts and snapshots: hex32 of hash32Utf16.
QString contentHash(QStringView text);

}  // namespace quillory::fnv
