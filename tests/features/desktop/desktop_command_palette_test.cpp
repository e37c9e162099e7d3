/*
 * Exercises the desktop command palette on three levels: the filter function alone, the palette
 * body in a bare window, and the whole panel opened over a host window. Two of the table-driven
 * tests describe the user's input as short step strings, which are turned into key and mouse
 * events before selection, scroll offset, signals or the answered entry are compared. The panel's
 * answer is a coroutine task, so those tests hold the task while they drive the interface, wait
 * for it to be ready and then take its result. Entries are told apart by their ids.
 */
#include "test_registry.h"

#include "features/desktop/application/desktop_palette_filter.h"
#include "features/desktop/presentation/desktop_command_palette.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "shared/appearance/app_icon.h"
#include "shell/app_panel.h"
#include "task_runner.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <optional>

using namespace quillory;
using quillory::desktop::DesktopPaletteBody;
using quillory::desktop::DesktopPaletteEntry;

namespace desktop_command_palette_test {

using Entries = std::vector<DesktopPaletteEntry>;

// Keeps the order of the entries, so comparing two such lists checks the sequence as well as the
// membership, and a failed comparison prints readable ids.
QStringList idsOf(const Entries& entries) {
    QStringList ids;
    for (const DesktopPaletteEntry& entry : entries) ids << entry.id;
    return ids;
}

// The fields are id, title, subtitle and icon. The word "mixed" sits in the title of
// chapter-signal, in capitals in the subtitle of chapter-watch, and in the id of mixed-id, so one
// query can show that the first two are searched without regard to case and the id is not.
Entries searchFixture() {
    return {{"settings", "Open Settings", "Ctrl+,", {}},
            {"work-harbour", "Harbour Lights", "Work · 42 chapters", {}},
            {"chapter-signal", "The mixed signal", "", {}},
            {"chapter-watch", "Night Watch", "MIXED company", {}},
            {"mixed-id", "Export", "Ctrl+E", {}},
            {"chapter-zh", "第三章 雪夜", "长篇 · 第三章", {}}};
}

// Ids count from 0 and titles from 1, so c0 is "Chapter 1" and c11 is "Chapter 12". Mind that
// shift when a test types a number and expects an id.
Entries chapters(int count) {
    Entries entries;
    const QIcon icon = appearance::AppIcon::icon(appearance::AppIconRole::document, Qt::darkGray, 24);
    for (int i = 0; i < count; ++i) {
        entries.push_back({QStringLiteral("c%1").arg(i), QStringLiteral("Chapter %1").arg(i + 1),
                           QStringLiteral("Harbour Lights"), icon});
    }
    return entries;
}

// A body on its own in a window, with what it signalled.
struct Standalone {
    // body is a member and also a child widget of frame. Members are destroyed in reverse order,
    // so body, declared after frame, goes first and leaves the frame's child list. The other way
    // round the frame would delete an object that was not made with new.
    explicit Standalone(Entries entries)
        : body(std::move(entries), QStringLiteral("Search commands"), QStringLiteral("Command palette"), &frame) {
        // Inside the lambda, chosen is the list of this struct and not the signal. A signal sent
        // twice shows up as a second id.
        QObject::connect(&body, &DesktopPaletteBody::chosen, &body,
                         [this](const DesktopPaletteEntry& entry) { chosen << entry.id; });
        QObject::connect(&body, &DesktopPaletteBody::dismissRequested, &body, [this] { ++dismissals; });
        frame.resize(580, 600);
        body.setGeometry(frame.rect());
        frame.show();
    }
    QScrollBar* bar() const { return body.results()->verticalScrollBar(); }

    QWidget frame;
    DesktopPaletteBody body;
    QStringList chosen;
    int dismissals = 0;
};

// A window with a screen-like widget the palette opens over.
struct Host {
    // context is made with new and owned by window, which lets a test delete it early: the window
    // then drops it from its children and does not delete it again.
    explicit Host(QSize size = {1200, 800}) {
        window.resize(size);
        context = new QWidget(&window);
        context->resize(size);
        window.show();
    }
    // A finished layer can still be a child of the window, so finished ones are passed over. The
    // result is null while no unfinished layer exists.
    app::AppPanelLayer* layer() const {
        for (app::AppPanelLayer* found : window.findChildren<app::AppPanelLayer*>()) {
            if (!found->isFinished()) return found;
        }
        return nullptr;
    }
    // Gives null while no layer is open, so QTRY_VERIFY can call it again and again until the body
    // appears.
    DesktopPaletteBody* body() const {
        return layer() == nullptr ? nullptr : layer()->findChild<DesktopPaletteBody*>();
    }

    QWidget window;
    QWidget* context = nullptr;
};

// The runs of pixel rows in the text column that hold ink.
int inkLines(const QImage& row, int textLeft) {
    const QColor background = row.pixelColor(row.width() - 4, row.height() / 2);
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < row.height(); ++y) {
        bool ink = false;
        for (int x = textLeft; x < row.width() - 8 && !ink; ++x) {
            const QColor pixel = row.pixelColor(x, y);
            ink = std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                      std::abs(pixel.blue() - background.blue()) >
                  90;
        }
        if (ink && !inLine) ++lines;
        inLine = ink;
    }
    return lines;
}

}  // namespace desktop_command_palette_test

namespace dcp = desktop_command_palette_test;

// Qt Test runs the private slots as test functions. A slot whose name ends in _data fills the
// table first; the slot without the suffix then runs once for each row, and QFETCH reads the
// columns by name and type. A renamed slot or column has to be changed on both sides.
class DesktopCommandPaletteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filtersByTitleOrSubtitle_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("kept");
        const QStringList all = dcp::idsOf(dcp::searchFixture());
        QTest::newRow("empty lists all in order") << QString() << all;
        QTest::newRow("blank lists all in order") << QStringLiteral("  \t ") << all;
        QTest::newRow("blanks around, mixed case: title and subtitle")
            << QStringLiteral("  MiXeD  ") << QStringList{"chapter-signal", "chapter-watch"};
        // The query ends in the middle of a word: "42 CHAP" is found in "Work · 42 chapters", so a
        // match is a substring and need not be a whole word.
        QTest::newRow("subtitle only") << QStringLiteral("42 CHAP") << QStringList{"work-harbour"};
        QTest::newRow("Chinese in title and subtitle") << QStringLiteral("第三章") << QStringList{"chapter-zh"};
        // With its hyphen the query occurs in that entry's id, but neither in its title "Harbour
        // Lights" nor in its subtitle.
        QTest::newRow("the id is not searched") << QStringLiteral("work-harbour") << QStringList{};
        QTest::newRow("no match") << QStringLiteral("zebra") << QStringList{};
    }
    void filtersByTitleOrSubtitle() {
        QFETCH(QString, query);
        QFETCH(QStringList, kept);
        QCOMPARE(dcp::idsOf(desktop::filterDesktopPaletteEntries(dcp::searchFixture(), query)), kept);
    }

    // The columns are the number of entries, the input steps, and then the selected row, the
    // scroll value in pixels and the chosen ids expected at the end. A step is a key name, "type:"
    // with text for the search field, or "wait:" with a scroll value to be reached before the next
    // step.
    void keysMoveTheSelectionAndScrollIt_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<QStringList>("chosen");
        const QStringList sevenDown(7, QStringLiteral("down"));
        // The list shows 5 rows of 64 pixels.
        QTest::newRow("down at the end stays") << 3 << QStringList{"down", "down", "down", "down", "enter"} << 2 << 0
                                               << QStringList{"c2"};
        QTest::newRow("up at the top stays") << 3 << QStringList{"up", "keypad-enter"} << 0 << 0 << QStringList{"c0"};
        // Seven presses lead from row 0 to row 7, whose bottom edge is at 8 * 64 = 512. The view
        // is 5 * 64 = 320 high, so the smallest scroll that shows the row whole is 512 - 320 =
        // 192.
        QTest::newRow("the 8th row's bottom comes into view") << 12 << sevenDown << 7 << 8 * 64 - 5 * 64
                                                              << QStringList{};
        // At scroll 192 the rows 3 to 7 are in view. Five presses of up go from row 7 to row 2,
        // whose top at 2 * 64 = 128 lies above the view, so the list scrolls back to 128. The wait
        // lets the downward scroll end first.
        QTest::newRow("a row above the view comes in at the top")
            << 12 << (sevenDown + QStringList{"wait:192", "up", "up", "up", "up", "up"}) << 2 << 2 * 64
            << QStringList{};
        // "chap" occurs in the titles of all 12 entries, so the list keeps its length and the
        // return to 0 cannot come from the list getting shorter.
        QTest::newRow("typing resets the selection and the scroll")
            << 12 << (sevenDown + QStringList{"wait:192", "type:chap"}) << 0 << 0 << QStringList{};
        // "ter 1" matches chapters 1, 10, 11 and 12, that is c0, c9, c10 and c11. The selection
        // stood on row 2 before, and enter has to give the first of the four.
        QTest::newRow("typing keeps the first match")
            << 12 << QStringList{"down", "down", "type:ter 1", "enter"} << 0 << 0 << QStringList{"c0"};
        QTest::newRow("held-down repeats go to the field") << 12 << QStringList{"repeat-down"} << 0 << 0
                                                           << QStringList{};
        // The selected index is expected to be 0 even with no rows left, so the index alone does
        // not prove that there is an entry to choose.
        QTest::newRow("no match: arrows and enter do nothing")
            << 12 << QStringList{"type:zebra", "down", "up", "enter", "keypad-enter"} << 0 << 0 << QStringList{};
    }
    void keysMoveTheSelectionAndScrollIt() {
        QFETCH(int, count);
        QFETCH(QStringList, steps);
        QFETCH(int, selected);
        QFETCH(int, scroll);
        QFETCH(QStringList, chosen);
        dcp::Standalone ui(dcp::chapters(count));
        // Watches the model from here on and turns a broken model rule, such as rows that change
        // without notice, into a test failure. It is made before the steps, so the filtering set
        // off by typing is covered.
        QAbstractItemModelTester tester(ui.body.results()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The scroll values in the table assume a viewport of exactly five rows, 320 pixels. The
        // height is therefore fixed here and the viewport checked once the window is shown.
        ui.body.results()->setFixedHeight(5 * DesktopPaletteBody::kRowHeight);
        QVERIFY(QTest::qWaitForWindowExposed(&ui.frame));
        QCOMPARE(ui.body.results()->viewport()->height(), 5 * DesktopPaletteBody::kRowHeight);
        QLineEdit* search = ui.body.search();
        for (const QString& step : steps) {
            if (step == QLatin1String("down")) {
                QTest::keyClick(search, Qt::Key_Down);
            } else if (step == QLatin1String("up")) {
                QTest::keyClick(search, Qt::Key_Up);
            } else if (step == QLatin1String("enter")) {
                QTest::keyClick(search, Qt::Key_Return);
            } else if (step == QLatin1String("keypad-enter")) {
                QTest::keyClick(search, Qt::Key_Enter, Qt::KeypadModifier);
            } else if (step == QLatin1String("repeat-down")) {
                // keyClick cannot mark a press as a repeat, so the event is built by hand with the
                // auto-repeat flag as its last argument. sendEvent delivers it before returning,
                // so an event on the stack will do.
                QKeyEvent held(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(search, &held);
            } else if (step.startsWith(QLatin1String("wait:"))) {
                // mid(5) cuts off the prefix, as "wait:" and "type:" are both five characters
                // long.
                QTRY_COMPARE(ui.bar()->value(), step.mid(5).toInt());
            } else if (step.startsWith(QLatin1String("type:"))) {
                QTest::keyClicks(search, step.mid(5));
            }
        }
        // Polled, so that a scroll which needs some turns of the event loop can come to rest. The
        // checks after it read their values once.
        QTRY_COMPARE(ui.bar()->value(), scroll);
        QCOMPARE(ui.body.selectedIndex(), selected);
        QCOMPARE(ui.chosen, chosen);
        QCOMPARE(ui.dismissals, 0);
        // Each shown row is keyed by its entry.
        const QAbstractItemModel* rows = ui.body.results()->model();
        // The body's own list and the model are compared row by row, so a filter that reached one
        // but not the other is found.
        const dcp::Entries shown = ui.body.filteredEntries();
        QCOMPARE(rows->rowCount(), int(shown.size()));
        for (int row = 0; row < rows->rowCount(); ++row) {
            QCOMPARE(rows->index(row, 0).data(DesktopPaletteBody::kRowKeyRole).toString(),
                     QStringLiteral("desktop-command-") + shown[std::size_t(row)].id);
        }
        // isVisibleTo tells whether a widget is hidden within the body, whatever the state of the
        // window. One of the two, label or list, has to be on view, and not both.
        const auto* empty = ui.body.findChild<QLabel*>(QStringLiteral("desktop-command-empty"));
        QCOMPARE(empty->isVisibleTo(&ui.body), shown.empty());
        QCOMPARE(ui.body.results()->isVisibleTo(&ui.body), !shown.empty());
    }

    void textsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QString>("empty");
        QTest::newRow("English") << "en" << "Close" << "No matching commands or works";
        QTest::newRow("Chinese") << "zh" << "关闭" << "没有匹配的命令或作品";
    }
    // The language is set before the body is built. The tooltip and the empty text follow it,
    // while the title and the placeholder are the caller's strings and stay the same in both rows.
    void textsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, close);
        QFETCH(QString, empty);
        const test::ScopedLanguage scope(language);
        dcp::Standalone ui(dcp::chapters(2));
        QCOMPARE(ui.body.findChild<QToolButton*>(QStringLiteral("desktop-command-palette-close"))->toolTip(), close);
        QCOMPARE(ui.body.findChild<QLabel*>(QStringLiteral("desktop-command-empty"))->text(), empty);
        QCOMPARE(ui.body.findChild<QLabel*>(QStringLiteral("desktop-command-palette-title"))->text(),
                 QStringLiteral("Command palette"));
        QCOMPARE(ui.body.search()->placeholderText(), QStringLiteral("Search commands"));
    }

    // Row 0 starts out selected, so it keeps the highlight away from the two rows compared: rows 1
    // and 2 are both unselected and look different through the subtitle alone.
    void anEmptySubtitleGivesAOneLineRow() {
        dcp::Standalone ui({{"first", "Rename Work", "Ctrl+Shift+R", {}},
                            {"with", "Rename Work", "Ctrl+Shift+R", {}},
                            {"without", "Rename Work", "", {}}});
        QVERIFY(QTest::qWaitForWindowExposed(&ui.frame));
        QListView* results = ui.body.results();
        const QImage picture = ui.frame.grab().toImage();
        // Cuts one row out of the picture of the frame. visualRect is in viewport coordinates, so
        // its corner is mapped to the frame first. The box is then used as picture pixels, which
        // needs a picture with one pixel for each widget pixel.
        const auto rowPicture = [&](int row) {
            const QRect box = results->visualRect(results->model()->index(row, 0));
            return picture.copy(QRect(results->viewport()->mapTo(&ui.frame, box.topLeft()), box.size()));
        };
        QCOMPARE(results->visualRect(results->model()->index(2, 0)).height(), DesktopPaletteBody::kRowHeight);
        // Past the icon.
        const int textLeft = 54;
        QCOMPARE(dcp::inkLines(rowPicture(1), textLeft), 2);
        QCOMPARE(dcp::inkLines(rowPicture(2), textLeft), 1);
    }

    void thePanelAnswersTheChoiceOrNothing_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("chosen");  // empty: nothing
        QTest::newRow("enter chooses the selected") << QStringList{"down", "enter"} << "c1";
        // Among 12 chapters "apter 3" fits "Chapter 3" alone, which is c2.
        QTest::newRow("a typed query, then enter") << QStringList{"type:apter 3", "enter"} << "c2";
        QTest::newRow("a click on a row") << QStringList{"click:2"} << "c2";
        // The escape at the end is needed to finish the task, as the test waits for an answer
        // after the last step.
        QTest::newRow("enter on an empty list keeps it open")
            << QStringList{"type:zebra", "enter", "still-open", "escape"} << "";
        QTest::newRow("escape") << QStringList{"down", "escape"} << "";
        QTest::newRow("the close button") << QStringList{"close"} << "";
        QTest::newRow("a press outside") << QStringList{"outside"} << "";
        QTest::newRow("the screen goes") << QStringList{"context-gone"} << "";
    }
    void thePanelAnswersTheChoiceOrNothing() {
        QFETCH(QStringList, steps);
        QFETCH(QString, chosen);
        dcp::Host host;
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        // The call returns a task and not yet an answer. It is kept here while the steps act on
        // the panel, and becomes ready with the chosen entry or with nothing.
        QCoro::Task<std::optional<DesktopPaletteEntry>> shown = desktop::showDesktopCommandPalette(
            host.context, dcp::chapters(12), QStringLiteral("Search"), QStringLiteral("Commands"));
        QTRY_VERIFY(host.body() != nullptr);
        // Kept so that still-open can show that the same layer is there and not a new one. These
        // pointers hold while the panel is open, so a step that closes it has to come last.
        app::AppPanelLayer* layer = host.layer();
        DesktopPaletteBody* body = host.body();
        QLineEdit* search = body->search();
        QTRY_COMPARE(host.window.focusWidget(), search);
        for (const QString& step : steps) {
            if (step == QLatin1String("down")) {
                QTest::keyClick(search, Qt::Key_Down);
            } else if (step == QLatin1String("enter")) {
                QTest::keyClick(search, Qt::Key_Return);
            } else if (step == QLatin1String("escape")) {
                QTest::keyClick(search, Qt::Key_Escape);
            } else if (step.startsWith(QLatin1String("type:"))) {
                QTest::keyClicks(search, step.mid(5));
            } else if (step.startsWith(QLatin1String("click:"))) {
                QListView* results = body->results();
                const QRect row = results->visualRect(results->model()->index(step.mid(6).toInt(), 0));
                QVERIFY(!row.isEmpty());
                QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, row.center());
            } else if (step == QLatin1String("still-open")) {
                // Lets queued events run, so that a close set off by the step before would show by
                // now.
                QCoreApplication::processEvents();
                QVERIFY(!shown.isReady());
                QCOMPARE(host.layer(), layer);
                QVERIFY(body->isVisible());
            } else if (step == QLatin1String("close")) {
                QTest::mouseClick(body->findChild<QToolButton*>(QStringLiteral("desktop-command-palette-close")),
                                  Qt::LeftButton);
            } else if (step == QLatin1String("outside")) {
                // Makes sure that the card does not cover the point, as otherwise the press would
                // not be one outside.
                QVERIFY(!layer->card()->geometry().contains(QPoint(4, 4)));
                QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(4, 4));
            } else if (step == QLatin1String("context-gone")) {
                // host.context dangles from here on, so no later step may use it.
                delete host.context;
            }
        }
        QTRY_VERIFY(shown.isReady());
        // No answer becomes an empty string, which is how the table writes it. The ids from
        // chapters() are not empty, so the two cannot be mixed up.
        const std::optional<DesktopPaletteEntry> answer = test::run(std::move(shown));
        QCOMPARE(answer ? answer->id : QString(), chosen);
        // The layer has to be deleted and not just finished: unlike Host::layer(), this search
        // finds finished layers too.
        QTRY_VERIFY(host.window.findChildren<app::AppPanelLayer*>().isEmpty());
    }

    // The card is centred: (1200 - 580) / 2 = 310. In the small window 24 pixels stay free at both
    // sides, 500 - 2 * 24 = 452, and at the bottom, 400 - 76 - 24 = 300.
    void standsAtTheTopCentreAndShrinksToItsContent_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("count");
        QTest::addColumn<QRect>("card");  // height 0: shorter than the limit, as tall as its content
        QTest::newRow("many entries in a wide window") << QSize(1200, 800) << 40 << QRect(310, 76, 580, 530);
        QTest::newRow("three entries") << QSize(1200, 800) << 3 << QRect(310, 76, 580, 0);
        QTest::newRow("a small window") << QSize(500, 400) << 40 << QRect(24, 76, 452, 300);
    }
    void standsAtTheTopCentreAndShrinksToItsContent() {
        QFETCH(QSize, window);
        QFETCH(int, count);
        QFETCH(QRect, card);
        dcp::Host host(window);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QCoro::Task<std::optional<DesktopPaletteEntry>> shown = desktop::showDesktopCommandPalette(
            host.context, dcp::chapters(count), QStringLiteral("Search"), QStringLiteral("Commands"));
        QTRY_VERIFY(host.body() != nullptr);
        QWidget* placed = host.layer()->card();
        // Polled, as the body can be found before the card has its final place.
        QTRY_COMPARE(placed->pos(), card.topLeft());
        QCOMPARE(placed->width(), card.width());
        if (card.height() > 0) {
            QCOMPARE(placed->height(), card.height());
        } else {
            QVERIFY(placed->height() < 530);
            // Three rows give a viewport of 3 * 64 = 192 pixels, so they fit without scrolling and
            // without blank space below.
            QCOMPARE(host.body()->results()->viewport()->height(), count * DesktopPaletteBody::kRowHeight);
        }
        // Nothing matches: the card shrinks to the empty text.
        const int before = placed->height();
        QTest::keyClicks(host.body()->search(), QStringLiteral("zebra"));
        QTRY_VERIFY(placed->height() < before);
        QTest::keyClick(host.body()->search(), Qt::Key_Escape);
        QTRY_VERIFY(shown.isReady());
        QVERIFY(!test::run(std::move(shown)).has_value());
    }

    // Saves a picture of the open panel and compares no pixels. Language and look are set before
    // the window is made, so the icon colour comes from the palette of that look. The 12 rows need
    // 12 * 64 = 768 pixels, more than the card's 530, so the list is cut by the view.
    void rendersInTheProductLook() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        const test::ScopedProductLook look;
        dcp::Host host;
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        const QColor ink = host.window.palette().color(QPalette::Text);
        const QIcon command = appearance::AppIcon::icon(appearance::AppIconRole::tune, ink, 24);
        const QIcon keys = appearance::AppIcon::icon(appearance::AppIconRole::keyboard, ink, 24);
        const QIcon work = appearance::AppIcon::icon(appearance::AppIconRole::openBook, ink, 24);
        const QIcon chapter = appearance::AppIcon::icon(appearance::AppIconRole::document, ink, 24);
        dcp::Entries entries{
            {"new-chapter", "New chapter", "Ctrl+N", command},
            {"focus", "Toggle focus mode", "Ctrl+Shift+F", keys},
            {"settings", "Open work settings", "", command},
            {"work-harbour", "Harbour Lights", "Work · 42 chapters", work},
            {"work-lantern", "The Iron Lantern Guild and the very long road to the northern sea, a saga", "Work", work},
            {"work-snow", "雪夜行舟", "作品 · 12 章", work},
            {"c1", "Chapter 1 · The quay at dawn", "Harbour Lights", chapter},
            {"c2", "Chapter 2 · Salt and rope", "Harbour Lights", chapter},
            {"c3", "Chapter 3 · Storm over the old lighthouse", "Harbour Lights", chapter},
            {"c4", "Chapter 4 · Night watch", "Harbour Lights", chapter},
            {"c5", "Chapter 5", "", chapter},
            {"c6", "Chapter 6 · Return", "Harbour Lights", chapter},
        };
        QCoro::Task<std::optional<DesktopPaletteEntry>> shown = desktop::showDesktopCommandPalette(
            host.context, std::move(entries), QStringLiteral("Search commands, works and chapters"),
            QStringLiteral("Command palette"));
        QTRY_VERIFY(host.body() != nullptr);
        QTRY_COMPARE(host.window.focusWidget(), host.body()->search());
        // Moves the highlight to the second row, so the picture differs from the state in which
        // the palette opens.
        QTest::keyClick(host.body()->search(), Qt::Key_Down);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(host.window, QStringLiteral("desktop/command-palette"))));
        QTest::keyClick(host.body()->search(), Qt::Key_Escape);
        QTRY_VERIFY(shown.isReady());
        QVERIFY(!test::run(std::move(shown)).has_value());
    }
};

// A class with Q_OBJECT in a .cpp needs the output of moc included after it, as below; without it
// the class's meta-object code is lacking.
QUILLORY_TEST_CLASS(DesktopCommandPaletteTest)

#include "desktop_command_palette_test.moc"
