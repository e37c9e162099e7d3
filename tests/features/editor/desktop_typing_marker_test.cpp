/*
 * Checks two pure functions on a text and an offset: whether a typed marker is still at its place,
 * and which blanks a picked text needs around it. Offsets count UTF-16 units from zero.
 */
#include "test_registry.h"

#include "features/editor/domain/desktop_typing_marker.h"

#include <QTest>

using namespace quillory::editor;

class DesktopTypingMarkerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theMarkerMustStillBeAtItsOffset_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("at the end") << "@" << 2 << QStringLiteral("他说@") << true;
        QTest::newRow("another character") << "@" << 2 << QStringLiteral("他说x") << false;
        // "#" has length 1, so 0 is its last valid offset. An offset at the length or below zero
        // must give false and not read outside the text.
        QTest::newRow("offset at the length") << "#" << 1 << "#" << false;
        QTest::newRow("negative offset") << "#" << -1 << "#" << false;
        // The marker must be exactly one unit; two are refused even where the text matches.
        QTest::newRow("two units") << "@@" << 0 << "@@" << false;
        QTest::newRow("empty marker") << "" << 0 << "@" << false;
    }
    void theMarkerMustStillBeAtItsOffset() {
        QFETCH(QString, marker);
        QFETCH(int, offset);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(matchesDesktopTypingMarker(marker, offset, text), matches);
    }

    void blanksKeepAPickApart_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        // The end of the text counts as needing a blank, so that typing can go on after the pick.
        // The start needs none before it.
        QTest::newRow("after a CJK character, at the end") << 2 << QStringLiteral("他说@") << " " << " ";
        QTest::newRow("between two blanks") << 2 << "a @ b" << "" << "";
        QTest::newRow("at the start before text") << 0 << "@x" << "" << " ";
        // Any Unicode space counts as a blank, not just the ASCII one.
        QTest::newRow("after an ideographic space") << 1 << QStringLiteral("\u3000@") << "" << " ";
        QTest::newRow("before a tab") << 1 << "a@\tb" << " " << "";
        // An offset without a character gives two empty strings.
        QTest::newRow("outside the text") << 5 << "@" << "" << "";
    }
    void blanksKeepAPickApart() {
        QFETCH(int, offset);
        QFETCH(QString, text);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QCOMPARE(buildDesktopTypingMentionSpacing(offset, text), (DesktopTypingMentionSpacing{prefix, suffix}));
    }
};

QUILLORY_TEST_CLASS(DesktopTypingMarkerTest)
#include "desktop_typing_marker_test.moc"
