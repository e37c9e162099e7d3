/*
 * Expected texts are read from the source tree's fixtures folder, and two texts are compared in
 * memory line by line.
 */
#include "golden_file.h"

#include "test_locations.h"

#include <QFile>
#include <QStringList>

namespace quillory::test {

QString readGoldenFile(const QString& relative) {
    QFile file(sourceFolder() + QStringLiteral("/tests/fixtures/") + relative);
    if (!file.open(QIODevice::ReadOnly)) qFatal("Golden file missing: %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

QString goldenMismatch(const QString& expected, const QString& actual) {
    if (expected == actual) return {};
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    const QString end = QStringLiteral("<end of text>");
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = i < want.size() ? want[i] : end;
        const QString g = i < got.size() ? got[i] : end;
        if (w != g) {
            // Both texts go in with one arg call, so a "%3" inside the expected line is not taken
            // for a placeholder.
            return QStringLiteral("line %1:\n  expected: %2\n  actual:   %3").arg(i + 1).arg(w, g);
        }
    }
    return QStringLiteral("the texts differ");  // not reached: equal lines make equal texts
}

}  // namespace quillory::test
