/*
 * Drives the AI inbox page over a real suggestion database and checks the order of its list, the
 * tile contents, accepting one or several suggestions, the selection mode and the faction region
 * dialog. A test first stores its suggestions through the rig, then opens the page, which loads
 * them, and afterwards acts through buttons or page methods. Results are read back both from the
 * widgets and from the status in the database. The last test saves screenshots of the main states.
 */
#include "test_registry.h"

#include "inbox_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "product_look.h"

#include "features/ai/presentation/ai_inbox_page.h"
#include "features/ai/presentation/ai_inbox_tile.h"
#include "features/ai/presentation/faction_region_editor_dialog.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::adoptiontest;

namespace {

struct InboxRig {
    // Declared before the window so that it is destroyed after it: the page in the window uses the
    // service in here without owning it.
    HistorySpace space;
    QWidget window;
    QStringList messages;
    // Turns null when the page is deleted, which one test does on purpose while an accept is
    // running.
    QPointer<AiInboxPage> page;

    InboxRig() {
        window.resize(760, 900);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.show();
    }
    ~InboxRig() {
        // A dialog left open is finished without a result before the window that holds it is torn
        // down.
        if (app::AppPanelLayer* layer = window.findChild<app::AppPanelLayer*>()) layer->finish(std::nullopt);
    }

    // Builds the page and blocks until the first load is done, so suggestions stored before the
    // call are there on return. It has to come before parts and tile, which use the page without
    // checking it.
    AiInboxPage& open(bool embedded = false) {
        AiInboxPageInputs inputs;
        inputs.service = std::shared_ptr<AnalysisHistoryService>(std::shared_ptr<void>(), &space.service);
        inputs.workId = kWork;
        inputs.embedded = embedded;
        // Messages are collected instead of shown, so a test can compare their text or check that
        // there were none.
        inputs.showMessage = [this](const QString& message) { messages << message; };
        page = new AiInboxPage(std::move(inputs), &window);
        window.layout()->addWidget(page);
        run(page->loaded());
        return *page;
    }
    // A foreshadowing proposal that names no chapter and carries no evidence. The page files it
    // under the reference-only suggestions, where it can be ignored but not accepted.
    QString orphan(const QString& title) {
        Json payload = parsed(R"({"mode":"block_create","blockKind":"foreshadowing","summary":"伏笔"})");
        payload["title"] = json::toUtf8(title);
        return space.propose(std::move(payload));
    }
    QString raw(const QString& kind, const QString& payloadJson) {
        // Starts as a well-formed suggestion and is then overwritten in the table, which lets a
        // payload get in that is not even JSON.
        const QString id = space.block(QStringLiteral("event"), QStringLiteral("占位"), QStringLiteral("占位"));
        space.sql(QStringLiteral("UPDATE story_suggestions SET kind = ?, payload_json = ? WHERE id = ?"),
                  database::sqlArgs(kind, payloadJson, id));
        return id;
    }
    // The list's parts in order: "header:<name>", "tile:<id>", "toggle".
    QStringList parts() {
        QStringList listed;
        // Without a list the result is empty, which is also how the empty and the reference-only
        // page look to a caller. Headers are listed by their bare object name, such as
        // ai-inbox-adoptable-header, and layout items without a widget are passed over.
        QWidget* list = page->findChild<QWidget*>(QStringLiteral("ai-inbox-list"));
        if (list == nullptr) return listed;
        for (int i = 0; i < list->layout()->count(); ++i) {
            QWidget* widget = list->layout()->itemAt(i)->widget();
            if (widget == nullptr) continue;
            if (auto* tile = qobject_cast<AiInboxTile*>(widget)) listed << QStringLiteral("tile:") + tile->suggestionId();
            else if (widget->objectName().endsWith(QStringLiteral("-header"))) listed << widget->objectName();
            else if (widget->objectName() == u"ai-inbox-reference-toggle") listed << QStringLiteral("toggle");
        }
        return listed;
    }
    // Looks among the tiles built so far. Null can therefore mean that the suggestion is gone or
    // that scrolling has not reached it yet.
    AiInboxTile* tile(const QString& id) {
        for (AiInboxTile* found : page->findChildren<AiInboxTile*>()) {
            if (found->suggestionId() == id) return found;
        }
        return nullptr;
    }
    // Counts push buttons only, so the tick box of the selection mode does not show up in the
    // names.
    static QStringList buttonsOf(AiInboxTile* tile) {
        QStringList names;
        for (QPushButton* button : tile->findChildren<QPushButton*>()) names << button->objectName();
        return names;
    }
    static QString textOf(QWidget* tile, const char* name) {
        auto* label = tile->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives an empty text, so the comparison in the test fails instead of
        // crashing.
        return label != nullptr ? label->text() : QString();
    }
    void shot(const QString& name) {
        // Gives the window time to settle before it is captured. A failed check below leaves only
        // this method, and the calling test goes on.
        QTest::qWait(120);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(window, QStringLiteral("ai/") + name)));
    }
};

}  // namespace

class AiInboxPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aWorkWithoutPendingSuggestionsShowsTheEmptyState() {
        InboxRig rig;
        AiInboxPage& page = rig.open();
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("ai-inbox-empty")) != nullptr);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("ai-inbox-title"))->text(), QStringLiteral("AI Inbox"));
    }

    void onlyReferenceSuggestionsAreRevealedByTheViewButton() {
        InboxRig rig;
        const QString orphan = rig.orphan(QStringLiteral("旧伏笔"));
        AiInboxPage& page = rig.open();
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("ai-inbox-only-reference")) != nullptr);
        // With nothing to adopt, the reference suggestions stay out of the list until the reader
        // asks for them.
        QVERIFY(rig.parts().isEmpty());
        page.findChild<QPushButton*>(QStringLiteral("ai-inbox-view-reference"))->click();
        QCOMPARE(rig.parts(), (QStringList{QStringLiteral("toggle"), QStringLiteral("ai-inbox-reference-header"),
                                           QStringLiteral("tile:") + orphan}));
        QVERIFY(rig.buttonsOf(rig.tile(orphan)).contains(QStringLiteral("ai-inbox-tile-ignore")));
        QVERIFY(rig.tile(orphan)->findChild<QLabel*>(QStringLiteral("ai-inbox-tile-reference-only")) != nullptr);
    }

    void theToggleFollowsTheLastAdoptableTile() {
        InboxRig rig;
        const QString orphan = rig.orphan(QStringLiteral("旧伏笔"));
        // The clock is moved on so that the two suggestions do not share a creation time.
        rig.space.clock.now += 10;
        const QString block = rig.space.block(QStringLiteral("event"), QStringLiteral("雨夜交手"), QStringLiteral("交手三招"));
        AiInboxPage& page = rig.open();
        QCOMPARE(rig.parts(), (QStringList{QStringLiteral("ai-inbox-adoptable-header"), QStringLiteral("tile:") + block,
                                           QStringLiteral("toggle")}));
        page.setShowReference(true);
        // Once revealed, the reference tile comes after everything that can be adopted.
        QCOMPARE(rig.parts().last(), QStringLiteral("tile:") + orphan);
        QCOMPARE(rig.textOf(rig.tile(block), "ai-inbox-tile-title"),
                 l10n::textOf(QStringLiteral("inboxModeNewFact")) + QStringLiteral(" · 雨夜交手"));
        QCOMPARE(rig.buttonsOf(rig.tile(block)),
                 (QStringList{QStringLiteral("ai-inbox-tile-ignore"), QStringLiteral("ai-inbox-tile-accept")}));
    }

    void aLongListIsBuiltAsScrollingNearsItsEnd() {
        InboxRig rig;
        // Gives the list a reference section, so the toggle comes after the last of the 60 tiles.
        // The test uses that toggle as the sign that all of them have been built.
        const QString orphan = rig.orphan(QStringLiteral("旧伏笔"));
        QStringList blocks;
        for (int i = 0; i < 60; ++i) {
            rig.space.clock.now += 10;
            // Prepended because the list runs from newest to oldest. The suggestion made in round
            // 59 comes first and the one from round 0 last.
            blocks.prepend(rig.space.block(QStringLiteral("event"), QStringLiteral("事件%1").arg(i), QStringLiteral("经过")));
        }
        AiInboxPage& page = rig.open();
        QTest::qWait(50);
        const int first = static_cast<int>(page.findChildren<AiInboxTile*>().size());
        // Fewer than 60 tiles right after loading shows that the list is built in parts, and the
        // missing toggle shows that its end has not been reached.
        QVERIFY2(first < 60, qPrintable(QString::number(first)));
        QVERIFY(!rig.parts().contains(QStringLiteral("toggle")));
        page.setSelectionMode(true);
        auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("ai-inbox-body"));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The maximum grows whenever more tiles are added, so each poll scrolls to the new
                // end until the toggle appears.
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                return rig.parts().contains(QStringLiteral("toggle"));
            }(),
            5000);
        QStringList expected{QStringLiteral("ai-inbox-adoptable-header")};
        for (const QString& id : blocks) expected << QStringLiteral("tile:") + id;
        expected << QStringLiteral("toggle");
        // The full list has 62 parts: one header, 60 tiles and the toggle.
        QCOMPARE(rig.parts(), expected);
        // A tick far down the list keeps what was built and where it was scrolled to.
        const int scrolled = scroll->verticalScrollBar()->value();
        // At the top, a lost scroll position would go unnoticed, so the comparison below needs a
        // value above zero.
        QVERIFY(scrolled > 0);
        // The last block is the oldest and sits at the bottom. A rebuild from the top would bring
        // back only the first tiles and shorten the list.
        page.toggleSelection(blocks.last());
        QCOMPARE(rig.parts(), expected);
        QTRY_COMPARE(scroll->verticalScrollBar()->value(), scrolled);
        Q_UNUSED(orphan);
    }

    void aFactionWithoutRegionIsAppliedOnceARegionIsSupplied() {
        InboxRig rig;
        const QString faction = rig.space.faction(QStringLiteral("玄门"));
        AiInboxPage& page = rig.open();
        AiInboxTile* tile = rig.tile(faction);
        QCOMPARE(rig.textOf(tile, "ai-inbox-tile-region"), l10n::textOf(QStringLiteral("inboxRegionMissing")));
        // The accept button is replaced by the one that asks for a region, because a faction
        // cannot be applied without it.
        QCOMPARE(rig.buttonsOf(tile),
                 (QStringList{QStringLiteral("ai-inbox-tile-ignore"), QStringLiteral("ai-inbox-tile-region-button")}));
        tile->findChild<QPushButton*>(QStringLiteral("ai-inbox-tile-region-button"))->click();
        FactionRegionEditorDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = rig.window.findChild<FactionRegionEditorDialog*>()) != nullptr);
        QCOMPARE(dialog->alignment(), QStringLiteral("unknown"));
        // Applying with an empty name shows the error and leaves the dialog open. Typing then
        // clears the error without another press.
        dialog->findChild<QPushButton*>(QStringLiteral("faction-region-apply"))->click();
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("faction-region-error"))->isVisibleTo(dialog));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("faction-region-name")), QStringLiteral("North"));
        QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("faction-region-error"))->isVisibleTo(dialog));
        dialog->findChild<QPushButton*>(QStringLiteral("faction-region-apply"))->click();
        // The dialog hands its answer to the page, which applies the suggestion asynchronously, so
        // both the status and the tile's removal are polled.
        QTRY_COMPARE(rig.space.status(faction), QStringLiteral("applied"));
        QTRY_VERIFY(!page.busy() && rig.tile(faction) == nullptr);
    }

    void dialogDefaultsToUnknownAndFifty_data() {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<int>("influence");
        QTest::addColumn<QString>("expectedAlignment");
        QTest::addColumn<int>("expectedInfluence");
        QTest::newRow("defaults") << "unknown" << 50 << "unknown" << 50;
        QTest::newRow("given") << "evil" << 80 << "evil" << 80;
        // An alignment that is not in the list falls back to unknown, and an influence of 140 is
        // cut to 100.
        QTest::newRow("outside the lists") << "chaotic" << 140 << "unknown" << 100;
    }
    void dialogDefaultsToUnknownAndFifty() {
        QFETCH(QString, alignment);
        QFETCH(int, influence);
        QFETCH(QString, expectedAlignment);
        QFETCH(int, expectedInfluence);
        std::optional<FactionRegionDraft> result;
        // The region name is passed with a space on each side to show that the result comes back
        // trimmed.
        FactionRegionEditorDialog dialog(QStringLiteral("玄门"), alignment, influence, QStringLiteral(" 北境 "),
                                         [&](std::optional<FactionRegionDraft> draft) { result = std::move(draft); });
        QCOMPARE(dialog.alignment(), expectedAlignment);
        QCOMPARE(dialog.influence(), expectedInfluence);
        QCOMPARE(dialog.findChild<QSlider*>()->singleStep(), 5);
        // Called directly on a dialog that was never shown. The callback has to run within this
        // call, since the result is checked right after it.
        dialog.apply();
        QVERIFY(result);
        QCOMPARE(result->regionName, QStringLiteral("北境"));
    }

    // Uses suggestions with an unsupported mode, so each accept fails and leaves an entry in
    // errors. Those entries show which ids reached the service and in what order.
    void selectionModeTicksReachTheServiceInOrder() {
        InboxRig rig;
        const QString first = rig.space.unsupported();
        rig.space.clock.now += 10;
        const QString second = rig.space.unsupported();
        const QString orphan = rig.orphan(QStringLiteral("旧伏笔"));
        AiInboxPage& page = rig.open();
        page.setShowReference(true);
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("ai-inbox-batch-row"))->isVisibleTo(&page));
        page.findChild<QToolButton*>(QStringLiteral("ai-inbox-select"))->click();
        QVERIFY(page.selectionMode());
        QCOMPARE(rig.tile(first)->findChildren<QCheckBox*>().size(), 1);
        QVERIFY(rig.buttonsOf(rig.tile(first)).isEmpty());
        // A reference suggestion cannot be accepted, so it gets no tick box and keeps its own
        // buttons while the others lose theirs.
        QVERIFY(rig.tile(orphan)->findChildren<QCheckBox*>().isEmpty());
        QVERIFY(!rig.buttonsOf(rig.tile(orphan)).isEmpty());
        // Entering the selection mode is not enough: the row of batch actions appears only when
        // something is ticked.
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("ai-inbox-batch-row"))->isVisibleTo(&page));
        rig.tile(first)->findChild<QCheckBox*>()->click();
        rig.tile(second)->findChild<QCheckBox*>()->click();
        // The selection keeps the order of the ticks, although the second suggestion is the newer
        // one.
        QCOMPARE(page.selection(), (QStringList{first, second}));
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("ai-inbox-title"))->text(),
                 l10n::textOf(QStringLiteral("inboxSelectedCount"), {{QStringLiteral("count"), QStringLiteral("2")}}));
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("ai-inbox-batch-row"))->isVisibleTo(&page));
        run(page.acceptSelected());
        QCOMPARE(page.errors().keys(), (QStringList{first, second}));
        // The batch ends the selection mode even though both suggestions were refused.
        QVERIFY(!page.selectionMode());
        QVERIFY(page.selection().isEmpty());
    }

    void aBatchAcceptReportsTheRefusedOneOnItsTile() {
        InboxRig rig;
        const QString one = rig.space.block(QStringLiteral("event"), QStringLiteral("甲"), QStringLiteral("甲"));
        // Placed between two good ones, to show that a refusal does not stop the batch: the third
        // suggestion is still applied.
        const QString refused = rig.space.unsupported();
        const QString two = rig.space.block(QStringLiteral("event"), QStringLiteral("乙"), QStringLiteral("乙"));
        AiInboxPage& page = rig.open();
        page.setSelectionMode(true);
        for (const QString& id : {one, refused, two}) page.toggleSelection(id);
        run(page.acceptSelected());
        // One message sums up the whole batch, with two succeeded and one failed. The reason for
        // the failure is found only on the tile.
        QCOMPARE(rig.messages, (QStringList{l10n::textOf(QStringLiteral("inboxBatchResult"),
                                                         {{QStringLiteral("action"), l10n::textOf(QStringLiteral("inboxAccept"))},
                                                          {QStringLiteral("succeeded"), QStringLiteral("2")},
                                                          {QStringLiteral("failed"), QStringLiteral("1")}})}));
        QCOMPARE(rig.space.status(one), QStringLiteral("applied"));
        QCOMPARE(rig.space.status(two), QStringLiteral("applied"));
        QCOMPARE(rig.textOf(rig.tile(refused), "ai-inbox-tile-error"),
                 QStringLiteral("Bad state: Unsupported suggestion mode: no_such_mode"));
    }

    void tileLabelsOfOddPayloads_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("title");
        // An unreadable payload leaves just the kind stored in the table, so that stands in the
        // label with the untitled text after it. When the payload does name a mode, as in the
        // other rows, the mode is used instead of the kind.
        QTest::newRow("not JSON") << "{not json" << "ai_analyzeChapter · Untitled";
        QTest::newRow("unlisted mode") << R"({"mode":"odd_mode","name":" 名字 "})" << "odd_mode · 名字";
        // With neither a title nor a name, the block kind serves as the title.
        QTest::newRow("block kind only") << R"({"mode":"odd_mode","blockKind":"event"})" << "odd_mode · event";
    }
    void tileLabelsOfOddPayloads() {
        QFETCH(QString, payload);
        QFETCH(QString, title);
        InboxRig rig;
        const QString id = rig.raw(QStringLiteral("ai_analyzeChapter"), payload);
        rig.open();
        // The rows use the English word for readability. It is exchanged for the localized text
        // here, so the test does not depend on the current language.
        QCOMPARE(rig.textOf(rig.tile(id), "ai-inbox-tile-title"),
                 title.replace(QStringLiteral("Untitled"), l10n::textOf(QStringLiteral("inboxUntitled"))));
    }

    void aSingleAcceptKeepsTheSelection() {
        InboxRig rig;
        const QString one = rig.space.block(QStringLiteral("event"), QStringLiteral("甲"), QStringLiteral("甲"));
        const QString two = rig.space.block(QStringLiteral("event"), QStringLiteral("乙"), QStringLiteral("乙"));
        AiInboxPage& page = rig.open();
        page.setSelectionMode(true);
        page.toggleSelection(two);
        // Accepts a suggestion that is not ticked, so the ticked one must survive the update of
        // the list. An explicit refresh, further down, does clear the selection and leaves the
        // mode.
        run(page.acceptOne(one));
        QCOMPARE(rig.space.status(one), QStringLiteral("applied"));
        QVERIFY(page.selectionMode());
        QCOMPARE(page.selection(), QStringList{two});
        run(page.refresh());
        QVERIFY(!page.selectionMode());
        QVERIFY(page.selection().isEmpty());
    }

    void embeddedShowsNoTitle() {
        InboxRig rig;
        rig.space.block(QStringLiteral("event"), QStringLiteral("甲"), QStringLiteral("甲"));
        AiInboxPage& page = rig.open(true);
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("ai-inbox-title")) == nullptr);
        QVERIFY(page.findChild<QToolButton*>(QStringLiteral("ai-inbox-help")) == nullptr);
        // Outside the embedded form the title turns into the count of selected items, so the
        // selection mode is switched on to check that no such count appears here either.
        page.setSelectionMode(true);
        for (QLabel* label : page.findChildren<QLabel*>()) QVERIFY(!label->text().contains(QStringLiteral("selected")));
    }

    void aLateResultAfterTheCloseIsDropped() {
        InboxRig rig;
        const QString one = rig.space.block(QStringLiteral("event"), QStringLiteral("甲"), QStringLiteral("甲"));
        AiInboxPage& page = rig.open();
        // A QCoro task starts running when it is called, so the accept is already under way when
        // the page is deleted on the next line. The page reference is dangling from then on, and
        // only the rig is used.
        QCoro::Task<void> accepting = page.acceptOne(one);
        delete rig.page.data();
        run(std::move(accepting));
        // The change to the database is completed without the page, while the message that would
        // have followed is dropped.
        QCOMPARE(rig.space.status(one), QStringLiteral("applied"));
        QVERIFY(rig.messages.isEmpty());
    }

    // Look and language are set for the whole test. The first two rigs sit in blocks of their own,
    // so their windows are gone before the next picture is taken.
    void screenshots() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage chinese(QStringLiteral("zh"));
        {
            InboxRig rig;
            rig.open();
            rig.shot(QStringLiteral("inbox_empty"));
        }
        {
            InboxRig rig;
            rig.orphan(QStringLiteral("旧伏笔"));
            rig.open();
            rig.shot(QStringLiteral("inbox_only_reference"));
        }
        InboxRig rig;
        rig.orphan(QStringLiteral("檐下的旧伏笔"));
        rig.space.clock.now += 10;
        rig.space.faction(QStringLiteral("玄门"));
        rig.space.block(QStringLiteral("event"), QStringLiteral("雨夜交手"), QStringLiteral("林照与苏在雨中交手三招，各自退开。"));
        AiInboxPage& page = rig.open();
        page.setShowReference(true);
        rig.shot(QStringLiteral("inbox_page"));
        {
            InboxRig embedded;
            embedded.space.block(QStringLiteral("event"), QStringLiteral("雨夜交手"), QStringLiteral("交手三招"));
            AiInboxPage& inside = embedded.open(true);
            inside.setSelectionMode(true);
            // Front needs at least one tile, which the block stored above provides. Ticking it
            // brings the embedded page into a state with a selection.
            inside.toggleSelection(inside.findChildren<AiInboxTile*>().front()->suggestionId());
            embedded.shot(QStringLiteral("inbox_embedded"));
        }
        // Of the tiles on this page, the faction is the one stored without a region, so its button
        // opens the dialog for the last picture.
        for (AiInboxTile* tile : page.findChildren<AiInboxTile*>()) {
            if (auto* region = tile->findChild<QPushButton*>(QStringLiteral("ai-inbox-tile-region-button"))) region->click();
        }
        QTRY_VERIFY(rig.window.findChild<FactionRegionEditorDialog*>() != nullptr);
        rig.shot(QStringLiteral("inbox_region_dialog"));
    }
};

// The test class is declared in a source file, so the moc output has to be included after it for
// its slots to be found.
QUILLORY_TEST_CLASS(AiInboxPageTest)
#include "ai_inbox_page_test.moc"
