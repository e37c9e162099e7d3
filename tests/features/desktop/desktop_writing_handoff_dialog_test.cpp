// The scan-to-phone dialog over fakes of its backup and ticket operations:
// its four states in both languages, the QR code read back from the screen,
// closing while the backup runs, and the flow lines in order.

#include "test_registry.h"

#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "core/app_error.h"
#include "features/desktop/presentation/desktop_writing_handoff_dialog.h"

#include <zbar.h>

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using quillory::desktop::DesktopWritingHandoffDialog;
using quillory::desktop::DesktopWritingHandoffDialogInputs;

namespace handoff_dialog_test {

// Mixed case, digits, a hyphen and an underscore: the QR code has to carry the link without
// folding or dropping any of them.
const QString kLink = QStringLiteral("https://www.quillory.app/writing/handoff/abcdefghij0123456789ABCDEFGHIJ_-");

// Holds the fake backup open, so a test can look at the busy state for as long as it needs. The
// signal remembers nothing: it has to be emitted after the dialog has begun to wait.
class Gate final : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void opened();
};

struct Fakes {
    // Shared with the running backup, which keeps the gate alive even if this struct goes first.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    // inputs() reads this flag and withTicket when it is called, so both have to be set before it.
    bool failBackup = false;
    bool withTicket = true;
    QStringList lines;

    // Static and with parameters by value, since a coroutine keeps its parameters in its own frame
    // but would hold no more than a pointer to the object of a member function or to a lambda with
    // captures.
    static QCoro::Task<cloud_backup::WritingHandoffSnapshot> backup(std::shared_ptr<Gate> gate, bool fail) {
        co_await qCoro(gate.get(), &Gate::opened);
        // The text stays Chinese under an English interface, which is how the failed rows tell
        // that the dialog shows the error's own message.
        if (fail) throw StateError(QStringLiteral("请先登录后再同步。"));
        co_return cloud_backup::WritingHandoffSnapshot{QStringLiteral("w1"), QStringLiteral("c1"),
                                                       QStringLiteral("rev-7"), json::Json::object()};
    }
    static QCoro::Task<QString> ticket(cloud_backup::WritingHandoffSnapshot) { co_return kLink; }

    DesktopWritingHandoffDialogInputs inputs() {
        DesktopWritingHandoffDialogInputs in;
        in.backup = [gate = gate, fail = failBackup] { return backup(gate, fail); };
        // With ticket left empty there is no link to show; the dialog then gives the revision and
        // no QR code.
        if (withTicket) in.ticket = [](cloud_backup::WritingHandoffSnapshot snapshot) { return ticket(std::move(snapshot)); };
        in.workTitle = QStringLiteral("The Lantern Keeper of the Northern Reach and Other Stories");
        in.chapterTitle = QStringLiteral("Chapter 12: Where the river bends twice before the sea");
        // Captures this, so a Fakes object must outlive the dialogs made from it and must not be
        // moved.
        in.logFlow = [this](const QString& tag, const QString& text) { lines << tag + QStringLiteral(": ") + text; };
        return in;
    }
};

// Hidden labels and line edits read as empty, so one comparison covers both text and visibility;
// buttons give their text in either case. A name that matches nothing returns a marker, which
// cannot pass for an empty or hidden field.
QString textOf(QWidget& dialog, const char* name) {
    if (auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name))) return label->isVisible() ? label->text() : QString();
    if (auto* line = dialog.findChild<QLineEdit*>(QString::fromLatin1(name))) return line->isVisible() ? line->text() : QString();
    if (auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name))) return button->text();
    return QStringLiteral("(missing)");
}

// The texts of every QR symbol zbar finds in the picture.
QStringList decodedSymbols(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    // QImage pads rows to a multiple of 4 bytes, while zbar expects them packed: with a width of
    // 270 a row takes 272 bytes, of which 270 are copied.
    for (int y = 0; y < grey.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    }
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Y800 means one grey byte per pixel, the layout packed above. The image refers to bytes
    // without copying, so the buffer has to live until the scan is done.
    zbar::Image image(unsigned(grey.width()), unsigned(grey.height()), "Y800", bytes.constData(),
                      static_cast<unsigned long>(bytes.size()));
    scanner.scan(image);
    QStringList found;
    for (zbar::Image::SymbolIterator symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol) {
        found << QString::fromStdString(symbol->get_data());
    }
    image.set_data(nullptr, 0);
    return found;
}

}  // namespace handoff_dialog_test

using namespace handoff_dialog_test;

class DesktopWritingHandoffDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statesAndFlowLines_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("failBackup");
        QTest::addColumn<bool>("withTicket");
        QTest::addColumn<QString>("busyText");
        QTest::addColumn<QString>("readyText");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("en-link") << "en" << false << true << "Saving and uploading the latest work…"
                                 << "Scan with your phone to restore and continue writing." << "Sync again"
                                 << "handoff: ready revision=rev-7 qr=true";
        QTest::newRow("zh-link") << "zh" << false << true << "正在保存并同步作品最新版本…"
                                 << "使用手机扫码，还原作品后继续写作。" << "重新同步"
                                 << "handoff: ready revision=rev-7 qr=true";
        QTest::newRow("en-no-ticket") << "en" << false << false << "Saving and uploading the latest work…"
                                      << "Cloud backup verified. QR handoff is not yet available." << "Sync again"
                                      << "handoff: ready revision=rev-7 qr=false";
        QTest::newRow("zh-failed") << "zh" << true << true << "正在保存并同步作品最新版本…" << "请先登录后再同步。"
                                   << "重试同步" << "handoff: failed 请先登录后再同步。";
        QTest::newRow("en-failed") << "en" << true << true << "Saving and uploading the latest work…"
                                   << "请先登录后再同步。" << "Retry sync" << "handoff: failed 请先登录后再同步。";
    }

    void statesAndFlowLines() {
        QFETCH(QString, language);
        QFETCH(bool, failBackup);
        QFETCH(bool, withTicket);
        QFETCH(QString, busyText);
        QFETCH(QString, readyText);
        QFETCH(QString, button);
        QFETCH(QString, lastLine);
        const test::ScopedLanguage scoped(language);
        const test::ScopedProductLook look;
        Fakes fakes;
        fakes.failBackup = failBackup;
        fakes.withTicket = withTicket;
        int closed = 0;
        DesktopWritingHandoffDialog dialog(fakes.inputs(), [&closed] { ++closed; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The backup waits at the gate, so the busy checks below cannot race with its end.
        QVERIFY(dialog.isBusy());
        QCOMPARE(textOf(dialog, "handoff-message"), busyText);
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("handoff-sync"))->isEnabled());
        QVERIFY(textOf(dialog, "handoff-work-title").endsWith(QStringLiteral("…")));
        dialog.grab().save(test::screenshotPath(QStringLiteral("handoff/dialog-busy-%1.png").arg(language)));

        Q_EMIT fakes.gate->opened();
        // The result arrives through coroutines, so this keeps the event loop turning until the
        // dialog leaves busy or the macro times out.
        QTRY_VERIFY(!dialog.isBusy());
        QCOMPARE(textOf(dialog, "handoff-message"), readyText);
        QCOMPARE(textOf(dialog, "handoff-sync"), button);
        QCOMPARE(fakes.lines.size(), 2);
        // Calling inputs() again just builds a fresh struct for its title; no backup starts.
        QCOMPARE(fakes.lines[0], QStringLiteral("handoff: sync start work=") + *fakes.inputs().workTitle);
        QCOMPARE(fakes.lines[1], lastLine);
        const bool qr = withTicket && !failBackup;
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("handoff-qr"))->isVisible(), qr);
        QCOMPARE(textOf(dialog, "handoff-link"), qr ? kLink : QString());
        if (!withTicket) {
            QCOMPARE(textOf(dialog, "handoff-revision"),
                     (language == u"en" ? QStringLiteral("Revision: ") : QStringLiteral("云端版本：")) + "rev-7");
        }
        if (qr) {
            QLabel* code = dialog.findChild<QLabel*>(QStringLiteral("handoff-qr"));
            QCOMPARE(code->size(), QSize(DesktopWritingHandoffDialog::kQrSide, DesktopWritingHandoffDialog::kQrSide));
            // Grabs the label as painted, so scaling or clipping that makes the code unreadable
            // would fail here too.
            QCOMPARE(decodedSymbols(code->grab().toImage()), QStringList{kLink});
        }
        dialog.grab().save(test::screenshotPath(QStringLiteral("handoff/dialog-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));

        // Sync again starts a new attempt from busy.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("handoff-sync")), Qt::LeftButton);
        QVERIFY(dialog.isBusy());
        // The third line is the start of the new attempt, which waits at the gate again and stays
        // there until the test ends.
        QCOMPARE(fakes.lines.size(), 3);
        QCOMPARE(closed, 0);
    }

    void closingDuringTheBackupShowsNothingMore() {
        const test::ScopedLanguage scoped(QStringLiteral("en"));
        Fakes fakes;
        int closed = 0;
        DesktopWritingHandoffDialog dialog(fakes.inputs(), [&closed] { ++closed; });
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("handoff-close")), Qt::LeftButton);
        QCOMPARE(closed, 1);
        Q_EMIT fakes.gate->opened();
        QCoreApplication::processEvents();
        // The gate has opened, but nothing that follows from it is shown after closing: no new
        // message, no ready line, and the dialog stays as it was when closed.
        QVERIFY(dialog.isBusy());
        QCOMPARE(textOf(dialog, "handoff-message"), QStringLiteral("Saving and uploading the latest work…"));
        QCOMPARE(fakes.lines, QStringList{QStringLiteral("handoff: sync start work=") + *fakes.inputs().workTitle});
    }

    void theTitleFollowsTheLanguage() {
        {
            // The inner braces end the English scope before the Chinese one begins, so the two do
            // not overlap. The title is looked up at the call.
            const test::ScopedLanguage scoped(QStringLiteral("en"));
            QCOMPARE(DesktopWritingHandoffDialog::title(), QStringLiteral("Continue on phone"));
        }
        const test::ScopedLanguage scoped(QStringLiteral("zh"));
        QCOMPARE(DesktopWritingHandoffDialog::title(), QStringLiteral("接力写作"));
    }
};

QUILLORY_TEST_CLASS(DesktopWritingHandoffDialogTest)
#include "desktop_writing_handoff_dialog_test.moc"
