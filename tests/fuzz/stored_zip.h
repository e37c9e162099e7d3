#pragma once
// A ZIP archive of stored entries built in memory, for targets that put the
// fuzzer's bytes inside a valid container.

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace quillory::fuzz {

inline QByteArray storedZip(const QList<QPair<QString, QByteArray>>& entries) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, content] : entries) {
        QuaZipFile file(&zip);
        // Stored, not deflated: the bytes under test stand in the archive as they are.
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0);
        file.write(content);
        file.close();
    }
    zip.close();
    return bytes;
}

}  // namespace quillory::fuzz
