/*
 * Checks the colour, pulse, size and opacity of the small dot that shows whether the editor's text
 * is saved, and the mapping from two save flags to its status. The dots are built from a fixed
 * colour scheme, so an expected colour shows which scheme role was used.
 */
#include "test_registry.h"

#include "features/editor/presentation/editor_save_status_dot.h"

#include <QTest>

using namespace quillory;
using quillory::editor::EditorSaveStatus;
using quillory::editor::EditorSaveStatusDot;

// Lets the enum be stored in a QVariant, which is how Qt Test keeps the values of a typed table
// column.
Q_DECLARE_METATYPE(quillory::editor::EditorSaveStatus)

namespace {

// The three roles get different colours, so a dot that took the wrong role cannot match by chance.
appearance::AppColorScheme dotScheme() {
    appearance::AppColorScheme scheme;
    scheme.outline = QColor(0x11, 0x22, 0x33);
    scheme.error = QColor(0xCC, 0x00, 0x00);
    scheme.onBackground = QColor(0x44, 0x44, 0x44);
    return scheme;
}

}  // namespace

class EditorSaveStatusDotTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colourAndPulseByStatus_data() {
        QTest::addColumn<EditorSaveStatus>("status");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("pulsing");
        QTest::newRow("saved") << EditorSaveStatus::saved << QColor(0x11, 0x22, 0x33) << false;
        // Saving and unsaved share the error colour; only the pulse tells them apart.
        QTest::newRow("saving") << EditorSaveStatus::saving << QColor(0xCC, 0x00, 0x00) << true;
        QTest::newRow("unsaved") << EditorSaveStatus::unsaved << QColor(0xCC, 0x00, 0x00) << false;
    }
    void colourAndPulseByStatus() {
        QFETCH(EditorSaveStatus, status);
        QFETCH(QColor, colour);
        QFETCH(bool, pulsing);
        EditorSaveStatusDot dot(status, dotScheme());
        QCOMPARE(dot.color(), colour);
        QCOMPARE(dot.isPulsing(), pulsing);
        QCOMPARE(dot.size(), QSize(8, 8));
    }

    void savedWithoutOutlineUsesOnBackground() {
        appearance::AppColorScheme scheme = dotScheme();
        // A default QColor is invalid, which stands for a scheme without an outline. The dot must
        // then fall back to onBackground.
        scheme.outline = QColor();
        EditorSaveStatusDot dot(EditorSaveStatus::saved, scheme);
        QCOMPARE(dot.color(), QColor(0x44, 0x44, 0x44));
    }

    void savingToSavedStopsAndIsOpaqueAtOnce() {
        EditorSaveStatusDot dot(EditorSaveStatus::saving, dotScheme());
        // Waits until the pulse has visibly dimmed the dot. Otherwise the final 1.0 could be just
        // the value it started with.
        QTRY_VERIFY(dot.opacity() < 0.9);
        QVERIFY(dot.opacity() >= EditorSaveStatusDot::kMinOpacity);
        dot.setStatus(EditorSaveStatus::saved);
        QVERIFY(!dot.isPulsing());
        // Compared without waiting: setStatus() itself must restore full opacity, not a later
        // animation step.
        QCOMPARE(dot.opacity(), 1.0);
    }

    // The first flag wins: while it is set the status is saving, whatever the second says. The
    // second separates unsaved from saved only when the first is clear.
    void statusOfTheSaveFlags() {
        QCOMPARE(editor::editorSaveStatusOf(true, true), EditorSaveStatus::saving);
        QCOMPARE(editor::editorSaveStatusOf(true, false), EditorSaveStatus::saving);
        QCOMPARE(editor::editorSaveStatusOf(false, true), EditorSaveStatus::unsaved);
        QCOMPARE(editor::editorSaveStatusOf(false, false), EditorSaveStatus::saved);
    }
};

QUILLORY_TEST_CLASS(EditorSaveStatusDotTest)
#include "editor_save_status_dot_test.moc"
