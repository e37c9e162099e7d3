/*
 * Opens the cover source sheet over a shown window and checks which entries it offers and what its
 * task returns once it closes. Both tests follow the same order: start the task, wait for the
 * panel, act on the panel, then run the task to its end. The task can finish only after the panel
 * has closed, so running it earlier would leave nothing to close it. English is pinned because the
 * expected titles and subtitles are literal texts.
 */
#include "test_registry.h"

#include "open_panel.h"

#include "scoped_language.h"
#include "task_runner.h"

#include "features/library/presentation/library_cover_source_sheet.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace quillory;
using namespace quillory::library;

namespace cover_source_test {

// A shown window the sheet opens over.
struct CoverSourceSpace {
    QWidget window;

    CoverSourceSpace() {
        window.resize(900, 700);
        window.show();
    }
    app::AppPanelLayer* openSheet() const { return test::waitForOpenPanel(window); }
    // "<object name>: <title> / <subtitle>" of each entry, in order.
    static QStringList entries(const app::AppPanelLayer& sheet) {
        QStringList shown;
        for (QAbstractButton* tile : sheet.findChildren<QAbstractButton*>()) {
            // The sheet may hold other buttons; the object name prefix tells the entries apart
            // from them.
            if (!tile->objectName().startsWith(u"cover-source-")) continue;
            auto* title = tile->findChild<QLabel*>(QStringLiteral("cover-source-title"));
            auto* subtitle = tile->findChild<QLabel*>(QStringLiteral("cover-source-subtitle"));
            // A missing label reads as empty text, so the comparison fails with a readable line
            // instead of a null access.
            shown << tile->objectName() + QStringLiteral(": ") + (title ? title->text() : QString()) +
                         QStringLiteral(" / ") + (subtitle ? subtitle->text() : QString());
        }
        return shown;
    }
};

}  // namespace cover_source_test

using namespace cover_source_test;

class LibraryCoverSourceSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theEntriesFollowTheOffer_data() {
        QTest::addColumn<bool>("offerAiAndUpload");
        QTest::addColumn<QStringList>("expected");
        // The manual entry is expected in both rows, in the middle of the full offer and alone
        // without the flag.
        const QString manual =
            QStringLiteral("cover-source-manual: Design it yourself / Templates, text and pictures in the cover workbench");
        QTest::newRow("with the cover actions")
            << true
            << QStringList{QStringLiteral("cover-source-ai: AI cover / Generate a cover from your story"), manual,
                           QStringLiteral("cover-source-upload: Upload a picture / Use a picture from this device")};
        QTest::newRow("without them") << false << QStringList{manual};
    }
    void theEntriesFollowTheOffer() {
        QFETCH(bool, offerAiAndUpload);
        QFETCH(QStringList, expected);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        CoverSourceSpace space;
        QCoro::Task<std::optional<QString>> choosing = showLibraryCoverSourceSheet(&space.window, offerAiAndUpload);
        app::AppPanelLayer* sheet = space.openSheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->options().title, QStringLiteral("Cover"));
        QCOMPARE(sheet->options().maxWidth, 640.0);
        QCOMPARE(CoverSourceSpace::entries(*sheet), expected);
        // Dismissing makes no choice, so the task returns an empty optional rather than one of the
        // entry values.
        QVERIFY(sheet->dismiss());
        QCOMPARE(test::run(std::move(choosing)), std::optional<QString>());
    }

    void aTapClosesWithItsValue_data() {
        QTest::addColumn<QString>("tapped");
        QTest::newRow("ai") << "ai";
        QTest::newRow("manual") << "manual";
        QTest::newRow("upload") << "upload";
    }
    void aTapClosesWithItsValue() {
        QFETCH(QString, tapped);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        CoverSourceSpace space;
        QCoro::Task<std::optional<QString>> choosing = showLibraryCoverSourceSheet(&space.window, true);
        app::AppPanelLayer* sheet = space.openSheet();
        QVERIFY(sheet != nullptr);
        // The value serves twice: "ai" finds the tile cover-source-ai and is also what the task
        // must return.
        auto* tile = sheet->findChild<QAbstractButton*>(QStringLiteral("cover-source-") + tapped);
        QVERIFY(tile != nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QCOMPARE(test::run(std::move(choosing)), std::optional<QString>(tapped));
    }
};

QUILLORY_TEST_CLASS(LibraryCoverSourceSheetTest)

#include "library_cover_source_sheet_test.moc"
