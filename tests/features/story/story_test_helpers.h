#pragma once
// Small helpers that several story tests share: raw chapter file access and
// the message of the state error a call ends with.

#include "core/app_error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

namespace quillory::story::test {

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void putFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The message of the state error the call throws, or empty when it does not.
template <class Call>
QString stateErrorOf(Call call) {
    try {
        call();
    } catch (const StateError& error) {
        return error.message();
    }
    return QString();
}

}  // namespace quillory::story::test
