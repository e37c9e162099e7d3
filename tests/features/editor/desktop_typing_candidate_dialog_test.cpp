/*
 * Drives the candidate dialog the way a user would, by keys, typing and clicks, and checks which
 * rows stay, which one is highlighted and which text comes out. The filter, key, text and category
 * tests place the dialog content in a bare frame and record its signals. The panel and rendering
 * tests open it over an anchor in a window and await the coroutine that yields the picked text or
 * nothing. In those tests the panel layer appears and disappears through the event loop, so each
 * waits for the layer before touching it and for the task before reading its result.
 */
#include "test_registry.h"

#include "features/editor/presentation/desktop_typing_candidate_dialog.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "shell/app_panel.h"
#include "task_runner.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using quillory::editor::DesktopTypingCandidateDialog;
namespace app = quillory::app;
namespace editor = quillory::editor;
namespace test = quillory::test;

namespace desktop_typing_candidate_dialog_test {

// "Noon" is also the tail of "Afternoon", and "night" ends "Midnight", so one query can keep two
// rows that are not neighbours. None of the seven contains "rain", which the tests use as a query
// without matches.
const QStringList kEnglishTimes{QStringLiteral("Dawn"),      QStringLiteral("Morning"), QStringLiteral("Noon"),
                                QStringLiteral("Afternoon"), QStringLiteral("Dusk"),    QStringLiteral("Night"),
                                QStringLiteral("Midnight")};

// Works for the bare dialog and for a whole panel layer alike, because findChild searches all
// descendants. The result is null when there is no such field.
QLineEdit* searchOf(const QWidget& root) {
    return root.findChild<QLineEdit*>(QString(editor::kDesktopTypingCandidateSearchName));
}
QListView* resultsOf(const QWidget& root) {
    return root.findChild<QListView*>(QString(editor::kDesktopTypingCandidateResultsName));
}
QPushButton* createOf(const QWidget& root) {
    return root.findChild<QPushButton*>(QString(editor::kDesktopTypingCandidateCreateName));
}
// A missing label gives an empty string instead of a crash, so a comparison with a non-empty
// expected text fails cleanly.
QString labelOf(const QWidget& root, const char* name) {
    const auto* label = root.findChild<QLabel*>(QLatin1String(name));
    return label == nullptr ? QString() : label->text();
}

// Reads the rows through the model, as the view does, so it can be compared with filteredOptions()
// to show that the list on screen and the dialog's own answer agree.
QStringList shownRows(const QListView& view) {
    QStringList rows;
    for (int row = 0; row < view.model()->rowCount(); ++row) rows << view.model()->index(row, 0).data().toString();
    return rows;
}

// The content on its own, with what it signalled.
struct Standalone {
    // The dialog is a child of the frame but also a member of this struct, so Qt must never delete
    // it. That holds because frame is declared first: members are destroyed in reverse order, and
    // the dialog detaches from its parent before the frame goes. Swapping the two declarations
    // would make the frame delete an object that is not on the heap.
    explicit Standalone(QStringList candidates, QMap<QString, QString> categories = {},
                        QString marker = QStringLiteral("#"), QString language = QStringLiteral("en"))
        : dialog(std::move(categories), std::move(marker), std::move(candidates), language, &frame) {
        QObject::connect(&dialog, &DesktopTypingCandidateDialog::picked, &dialog,
                         [this](const QString& text) { picks << text; });
        QObject::connect(&dialog, &DesktopTypingCandidateDialog::cancelled, &dialog, [this] { ++cancels; });
        frame.show();
    }
    QLineEdit* search() const { return searchOf(dialog); }
    QListView* results() const { return resultsOf(dialog); }
    QPushButton* create() const { return createOf(dialog); }

    // Turns one step name from a data row into input on the search field, so that a row can spell
    // out a whole session. Keys go to the field and not to the list, since the field is where the
    // user types while moving the highlight. An unknown step does nothing.
    void act(const QString& step) {
        if (step == QLatin1String("down")) {
            QTest::keyClick(search(), Qt::Key_Down);
        } else if (step == QLatin1String("up")) {
            QTest::keyClick(search(), Qt::Key_Up);
        } else if (step == QLatin1String("enter")) {
            QTest::keyClick(search(), Qt::Key_Return);
        } else if (step == QLatin1String("keypad-enter")) {
            QTest::keyClick(search(), Qt::Key_Enter, Qt::KeypadModifier);
        } else if (step == QLatin1String("escape")) {
            QTest::keyClick(search(), Qt::Key_Escape);
        } else if (step == QLatin1String("repeat-down")) {
            // keyClick cannot mark a press as auto-repeat, so the event is built by hand with its
            // last argument true. sendEvent delivers it before returning, which lets it live on
            // the stack.
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(search(), &held);
        } else if (step == QLatin1String("submit")) {
            // Raises the field's submit signal without any key event, the path taken when
            // submission does not come from a key press. The "enter" rows expect exactly one pick,
            // so a key press must not be answered once as a key and again as a submit.
            Q_EMIT search()->returnPressed();
        } else if (step.startsWith(QLatin1String("type:"))) {
            // Drops the five characters of "type:" and keeps the rest untouched, blanks included:
            // "type:  Rain " types "  Rain ".
            const QString typed = step.mid(5);
            // Qt Test types Latin-1 only; other scripts arrive as an input method would commit them.
            const bool latin = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.unicode() < 0x80; });
            if (latin) {
                QTest::keyClicks(search(), typed);
            } else {
                search()->insert(typed);
            }
        }
    }

    // Must stay above dialog, for the destruction order that the constructor relies on.
    QWidget frame;
    DesktopTypingCandidateDialog dialog;
    QStringList picks;
    int cancels = 0;
};

// A window with an editor-like anchor that the dialog opens over.
struct Host {
    // The window owns the anchor as its child. A test may still delete the anchor early, because a
    // destroyed widget removes itself from its parent.
    Host() {
        window.resize(900, 640);
        anchor = new QWidget(&window);
        anchor->resize(900, 640);
        window.show();
    }
    // Skips layers that have finished but still exist as children, so a closing panel is not taken
    // for the open one. Null means that none is open yet, which is why callers poll it.
    app::AppPanelLayer* layer() const {
        for (app::AppPanelLayer* found : window.findChildren<app::AppPanelLayer*>()) {
            if (!found->isFinished()) return found;
        }
        return nullptr;
    }
    // Returns the pending task. The caller has to keep it while it works on the panel and read the
    // pick from it afterwards.
    QCoro::Task<std::optional<QString>> open(QStringList candidates, QMap<QString, QString> categories = {},
                                             QString marker = QStringLiteral("#"),
                                             QString language = QStringLiteral("en")) {
        return editor::showDesktopTypingCandidateDialog(std::move(categories), anchor, std::move(marker),
                                                        std::move(candidates), std::move(language));
    }

    QWidget window;
    QWidget* anchor = nullptr;
};

}  // namespace desktop_typing_candidate_dialog_test

namespace dtc = desktop_typing_candidate_dialog_test;

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. As the class with Q_OBJECT lives in a .cpp file, the generated .moc file has to
// be included at the end.
class DesktopTypingCandidateDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filtersByTheTrimmedLowerCasedQuery_data() {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("NOON finds Noon and Afternoon")
            << dtc::kEnglishTimes << QStringLiteral("NOON") << QStringList{"Noon", "Afternoon"};
        QTest::newRow("empty query keeps all in order") << dtc::kEnglishTimes << QString() << dtc::kEnglishTimes;
        // Trimming leaves an empty query, which every option contains, so nothing is filtered out.
        QTest::newRow("blank query keeps all") << dtc::kEnglishTimes << QStringLiteral("   ") << dtc::kEnglishTimes;
        QTest::newRow("surrounding blanks are trimmed")
            << dtc::kEnglishTimes << QStringLiteral("  night ") << QStringList{"Night", "Midnight"};
        QTest::newRow("Chinese in list order")
            << QStringList{"周岚", "林舟", "林夕"} << QStringLiteral("林") << QStringList{"林舟", "林夕"};
        QTest::newRow("nothing matches") << dtc::kEnglishTimes << QStringLiteral("rain") << QStringList{};
    }
    void filtersByTheTrimmedLowerCasedQuery() {
        QFETCH(QStringList, candidates);
        QFETCH(QString, typed);
        QFETCH(QStringList, kept);
        dtc::Standalone ui(candidates);
        // Attached before any input, so it watches the model's change signals while the filter
        // runs and reports a broken one as a test failure.
        QAbstractItemModelTester tester(ui.results()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Moves the highlight off row 0 first. Otherwise a reset to 0 after typing could not be
        // told from a highlight that never moved.
        ui.act(QStringLiteral("down"));
        ui.act(QStringLiteral("type:") + typed);
        QCOMPARE(ui.dialog.filteredOptions(), kept);
        QCOMPARE(dtc::shownRows(*ui.results()), kept);
        // With nothing typed the highlight stays where "down" put it: min(1, 7 - 1) = 1. Any typed
        // text sends it back to 0, even the three blanks that leave the list as it was. With no
        // rows left it is 0 as well.
        QCOMPARE(ui.dialog.highlightedIndex(), typed.isEmpty() ? std::min(1, int(kept.size()) - 1) : 0);
        // isVisibleTo asks whether the widget would show if the dialog did, so the answer does not
        // depend on the window system. The list and the "No matches" label are swapped: exactly
        // one of them shows.
        QCOMPARE(ui.results()->isVisibleTo(&ui.dialog), !kept.isEmpty());
        const auto* noMatches = ui.dialog.findChild<QLabel*>(QStringLiteral("desktop-typing-candidate-empty"));
        QCOMPARE(noMatches->text(), QStringLiteral("No matches"));
        QCOMPARE(noMatches->isVisibleTo(&ui.dialog), kept.isEmpty());
    }

    void keysMoveTheHighlightAndPick_data() {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("highlighted");
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<int>("cancels");
        const QStringList three{"Alpha", "Beta", "Gamma"};
        QTest::newRow("up at the top stays") << three << QStringList{"up", "enter"} << 0 << QStringList{"Alpha"} << 0;
        QTest::newRow("down twice, enter") << three << QStringList{"down", "down", "enter"} << 2
                                           << QStringList{"Gamma"} << 0;
        // The highlight goes 0, 1, 2 and then stays at 2 for the last two presses; it does not
        // wrap round to the top.
        QTest::newRow("down past the end stops at the last, keypad enter")
            << three << QStringList{"down", "down", "down", "down", "keypad-enter"} << 2 << QStringList{"Gamma"} << 0;
        QTest::newRow("down then up") << three << QStringList{"down", "up"} << 0 << QStringList{} << 0;
        QTest::newRow("held-down repeat ignored") << three << QStringList{"repeat-down", "enter"} << 0
                                                  << QStringList{"Alpha"} << 0;
        // Alpha, Beta and Gamma all contain "a", so the list keeps its three rows and the return
        // to 0 comes from the typing itself, not from a shorter list.
        QTest::newRow("typing resets the highlight") << three << QStringList{"down", "down", "type:a"} << 0
                                                     << QStringList{} << 0;
        QTest::newRow("submitting the field picks the current")
            << three << QStringList{"down", "submit"} << 1 << QStringList{"Beta"} << 0;
        // The index stays 0 although there is no row 0, so it may be used as a row only while the
        // filtered list is not empty.
        QTest::newRow("empty list: arrows do nothing") << QStringList{} << QStringList{"down", "up", "down"} << 0
                                                       << QStringList{} << 0;
        // Lower-casing serves the comparison alone. The picked text loses its outer blanks but
        // keeps its capitals and the blank inside.
        QTest::newRow("no matches, enter: the typed text trimmed, as typed")
            << dtc::kEnglishTimes << QStringList{"type:  Rain Tag  ", "enter"} << 0 << QStringList{"Rain Tag"} << 0;
        QTest::newRow("empty query over an empty list, enter: nothing")
            << QStringList{} << QStringList{"enter", "submit"} << 0 << QStringList{} << 0;
        QTest::newRow("blank query without matches, enter: nothing")
            << QStringList{} << QStringList{"type:   ", "enter"} << 0 << QStringList{} << 0;
        QTest::newRow("escape cancels") << three << QStringList{"down", "escape"} << 1 << QStringList{} << 1;
    }
    void keysMoveTheHighlightAndPick() {
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, steps);
        QFETCH(int, highlighted);
        QFETCH(QStringList, picks);
        QFETCH(int, cancels);
        dtc::Standalone ui(candidates);
        for (const QString& step : steps) ui.act(step);
        QCOMPARE(ui.dialog.highlightedIndex(), highlighted);
        QCOMPARE(ui.picks, picks);
        QCOMPARE(ui.cancels, cancels);
        // With an empty list the index is 0 and nothing can be selected, so the check applies only
        // when there are rows.
        if (!ui.dialog.filteredOptions().isEmpty()) {
            // The highlighted row is the one shown selected.
            const QModelIndexList selected = ui.results()->selectionModel()->selectedIndexes();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().row(), highlighted);
        }
    }

    void textsFollowLanguageAndMarker_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("keyHint");
        const QString englishKeys = QStringLiteral("↑ ↓ Select · Enter Confirm · Esc Cancel");
        const QString chineseKeys = QStringLiteral("↑ ↓ 选择 · Enter 确认 · Esc 取消");
        QTest::newRow("@ in English") << "@" << "en" << "Insert character" << "Search characters"
                                      << "Insert \"Rain\"" << englishKeys;
        // The language code is compared without regard to case, and the marker chooses between the
        // character and the scene tag wording.
        QTest::newRow("# in English, any case") << "#" << "EN" << "Insert scene tag" << "Search scene tags"
                                                << "Insert \"Rain\"" << englishKeys;
        QTest::newRow("@ in Chinese") << "@" << "zh" << "插入人物" << "搜索人物" << "直接插入「Rain」" << chineseKeys;
        // A language other than English gets the Chinese texts, shown here with "ja".
        QTest::newRow("# in another language: Chinese") << "#" << "ja" << "插入场景标签" << "搜索场景标签"
                                                        << "直接插入「Rain」" << chineseKeys;
    }
    void textsFollowLanguageAndMarker() {
        QFETCH(QString, marker);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        QFETCH(QString, create);
        QFETCH(QString, keyHint);
        dtc::Standalone ui(dtc::kEnglishTimes, {}, marker, language);
        QCOMPARE(dtc::labelOf(ui.dialog, "desktop-typing-candidate-title"), title);
        QCOMPARE(ui.search()->placeholderText(), hint);
        QCOMPARE(dtc::labelOf(ui.dialog, "desktop-typing-candidate-key-hint"), keyHint);
        QVERIFY(!ui.create()->isVisibleTo(&ui.dialog));
        // The outer blanks must appear neither in the button's text nor in the pick that follows.
        ui.act(QStringLiteral("type:  Rain "));
        QVERIFY(ui.create()->isVisibleTo(&ui.dialog));
        QCOMPARE(ui.create()->text(), create);
        QVERIFY(!ui.create()->icon().isNull());
        QTest::mouseClick(ui.create(), Qt::LeftButton);
        QCOMPARE(ui.picks, QStringList{QStringLiteral("Rain")});
        // Only a blank search left: the button goes, "No matches" stays.
        ui.search()->setText(QStringLiteral("  "));
        QVERIFY(!ui.create()->isVisibleTo(&ui.dialog));
        // A blank query filters nothing, so all seven options are back.
        QCOMPARE(ui.dialog.filteredOptions(), dtc::kEnglishTimes);
    }

    void showsACategoryLineWhereTheMapHasOne() {
        // "Rainstorm" is left out on purpose: an option without an entry must give an empty
        // category and a one-line row between two taller ones.
        const QMap<QString, QString> categories{{"Harbor", "Location"}, {"Noon", "Time"}};
        dtc::Standalone ui({"Harbor", "Rainstorm", "Noon"}, categories);
        const QAbstractItemModel* rows = ui.results()->model();
        QCOMPARE(rows->index(0, 0).data(DesktopTypingCandidateDialog::kCategoryRole).toString(), "Location");
        QCOMPARE(rows->index(1, 0).data(DesktopTypingCandidateDialog::kCategoryRole).toString(), QString());
        QCOMPARE(rows->index(2, 0).data(DesktopTypingCandidateDialog::kCategoryRole).toString(), "Time");
        // The category takes a second line.
        QVERIFY(ui.results()->sizeHintForRow(0) > ui.results()->sizeHintForRow(1));
        QCOMPARE(ui.results()->sizeHintForRow(0), ui.results()->sizeHintForRow(2));
    }

    void panelCompletesWithThePickOrNothing_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("enter picks the highlighted") << "enter" << std::optional<QString>("Afternoon");
        QTest::newRow("a row click picks that row") << "click-row-2" << std::optional<QString>("Noon");
        QTest::newRow("the insert button picks the typed text") << "create" << std::optional<QString>("Rain");
        QTest::newRow("escape: nothing") << "escape" << std::optional<QString>();
        QTest::newRow("a press outside the card: nothing") << "barrier" << std::optional<QString>();
        QTest::newRow("the anchor goes: nothing") << "anchor-gone" << std::optional<QString>();
    }
    // Each action ends the panel in a different way. Whatever the way, the task must complete and
    // the layer must disappear, or a caller awaiting the pick would hang.
    void panelCompletesWithThePickOrNothing() {
        QFETCH(QString, action);
        QFETCH(std::optional<QString>, expected);
        dtc::Host host;
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QCoro::Task<std::optional<QString>> shown = host.open({"Afternoon", "Dawn", "Noon"});
        // Polls while events are processed, since the layer need not exist as soon as open()
        // returns.
        QTRY_VERIFY(host.layer() != nullptr);
        app::AppPanelLayer* layer = host.layer();
        QCOMPARE(layer->options().form, app::AppPanelForm::Dialog);
        QLineEdit* search = dtc::searchOf(*layer);
        QVERIFY(search != nullptr);
        // Asks the window for its focus widget, which is known even when the window is not the
        // active one. The user must be able to type at once, without clicking the field.
        QTRY_COMPARE(host.window.focusWidget(), search);
        QCOMPARE(layer->findChild<DesktopTypingCandidateDialog*>()->size(),
                 QSize(DesktopTypingCandidateDialog::kWidth, DesktopTypingCandidateDialog::kHeight));

        if (action == QLatin1String("enter")) {
            QTest::keyClick(search, Qt::Key_Return);
        } else if (action == QLatin1String("click-row-2")) {
            QListView* results = dtc::resultsOf(*layer);
            // visualRect is in viewport coordinates, so the click has to go to the viewport as
            // well. Row 2 counts from zero, which makes it "Noon"; an empty rectangle would mean
            // the row was not laid out.
            const QRect row = results->visualRect(results->model()->index(2, 0));
            QVERIFY(!row.isEmpty());
            QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, row.center());
        } else if (action == QLatin1String("create")) {
            QTest::keyClicks(search, QStringLiteral(" Rain "));
            QTest::mouseClick(dtc::createOf(*layer), Qt::LeftButton);
        } else if (action == QLatin1String("escape")) {
            QTest::keyClick(search, Qt::Key_Escape);
        } else if (action == QLatin1String("barrier")) {
            // Makes sure that the point lies beside the card. A press on the card would not test
            // dismissal.
            QVERIFY(!layer->card()->geometry().contains(QPoint(4, 4)));
            QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(4, 4));
        } else if (action == QLatin1String("anchor-gone")) {
            // Destroys the widget the dialog was opened for while the task is still pending; the
            // wait must then end without a pick.
            delete host.anchor;
        }
        QTRY_VERIFY(shown.isReady());
        // A task can be moved but not copied. It is already complete here, so run() just hands
        // over its result.
        QCOMPARE(test::run(std::move(shown)), expected);
        // Counts finished layers too, unlike Host::layer(), so the layer has to be deleted and not
        // merely closed.
        QTRY_VERIFY(host.window.findChildren<app::AppPanelLayer*>().isEmpty());
    }

    void rendersInTheProductLook() {
        // Declared before the host so that the look outlasts every widget drawn with it.
        const test::ScopedProductLook look;
        dtc::Host host;
        host.window.resize(640, 560);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        const QMap<QString, QString> categories{{"Blackwater Harbor", "Location"}, {"Iron Lantern Guild", "Faction"},
                                                {"Storm over the old lighthouse", "Current chapter"},
                                                {"Dawn", "Time"},
                                                {"Noon", "Time"},
                                                {"Afternoon", "Time"}};
        // "Unlabelled tag" has no category, so the picture shows one-line and two-line rows
        // together.
        QCoro::Task<std::optional<QString>> shown =
            host.open({"Afternoon", "Blackwater Harbor", "Dawn", "Iron Lantern Guild", "Noon",
                       "Storm over the old lighthouse", "Unlabelled tag"},
                      categories);
        QTRY_VERIFY(host.layer() != nullptr);
        QLineEdit* search = dtc::searchOf(*host.layer());
        QTRY_COMPARE(host.window.focusWidget(), search);
        // Moves the highlight to the second row, so the picture is taken after a key press and not
        // in the opening state.
        QTest::keyClick(search, Qt::Key_Down);
        const QStringList illegible = test::illegibleButtons(*host.layer());
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(host.window, QStringLiteral("editor/desktop-typing-candidate-dialog"))));
        // Closes the panel so that the pending task can finish before the host is destroyed.
        QTest::keyClick(search, Qt::Key_Escape);
        QTRY_VERIFY(shown.isReady());
        QCOMPARE(test::run(std::move(shown)), std::optional<QString>());
    }
};

QUILLORY_TEST_CLASS(DesktopTypingCandidateDialogTest)

#include "desktop_typing_candidate_dialog_test.moc"
