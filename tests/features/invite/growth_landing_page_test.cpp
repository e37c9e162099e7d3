/*
 * Tests the growth landing page as a whole, from the data in a fake repository to the widgets a
 * user sees. A test fills PageRig's repository first and then calls open(), because the page reads
 * its data as it opens; later changes show only after a retry, a refresh or a further page.
 * Widgets are found by object name and ledger rows are read from the model. Several tests hold,
 * fail or repeat reads to check paging, refreshes that overtake a page being loaded, and notices
 * of a new level.
 */
#include "test_registry.h"

#include "fake_growth_repository.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/invite/presentation/growth_landing_page.h"
#include "features/invite/presentation/growth_ledger_list.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shell/app_toast_service.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace quillory;
using namespace quillory::invite;
using invite::growth_fakes::FakeGrowthRepository;
using invite::growth_fakes::growthEntry;
using invite::growth_fakes::growthRule;
using invite::growth_fakes::growthSummaryAt;

namespace growth_landing_page_test {

// A next of nullopt marks the last page.
GrowthLedgerPage ledgerPage(QList<GrowthLedgerEntry> items, std::optional<QString> next) {
    return GrowthLedgerPage{std::move(items), std::move(next)};
}

struct PageRig {
    std::shared_ptr<FakeGrowthRepository> repository = std::make_shared<FakeGrowthRepository>();
    std::unique_ptr<GrowthLandingPage> page;

    // Waits for the window to be exposed, so that visibility, mouse clicks and grabs work on a
    // laid-out page.
    void open() {
        GrowthLandingPageServices services;
        services.repository = repository;
        services.toast = std::make_shared<app::AppToastService>();
        page = std::make_unique<GrowthLandingPage>(std::move(services));
        page->resize(480, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    QString labelText(const QString& key) const {
        if (auto* label = page->findChild<QLabel*>(key)) return label->text();
        if (auto* elided = page->findChild<cards::ElidedLabel*>(key)) return elided->text();
        return QStringLiteral("<none>");
    }
    // The message keys of the shown message cards and empty state, in order;
    // within the named section when one is given.
    QStringList messages(const QString& section = {}) const {
        QStringList keys;
        // The section has to exist by the time this is called, since its children are searched at
        // once.
        QWidget* root = section.isEmpty() ? page.get() : page->findChild<QWidget*>(section);
        for (QWidget* card : root->findChildren<QWidget*>()) {
            // Visibility is asked relative to the page, so a card inside a hidden section is left
            // out. Cards are recognised by the messageKey property and not by their type.
            if (card->property("messageKey").isValid() && card->isVisibleTo(page.get())) {
                keys << card->property("messageKey").toString();
            }
        }
        return keys;
    }
    // Null when the page offers no further entries. Ask again after each load and do not keep the
    // pointer, as the button can go away.
    QPushButton* loadMoreButton() const { return page->findChild<QPushButton*>(QStringLiteral("growth-load-more")); }
    QStringList rowIds() const {
        QStringList ids;
        for (const GrowthLedgerEntry& entry : page->ledgerModel()->entries()) ids << entry.id;
        return ids;
    }
};

}  // namespace growth_landing_page_test

using namespace growth_landing_page_test;

class GrowthLandingPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTopLevelIsFull() {
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        PageRig rig;
        rig.repository->me = growthSummaryAt(20, true);
        rig.open();
        QCOMPARE(rig.labelText(QStringLiteral("growth-hero-level")), QStringLiteral("LV20 / LV20"));
        QCOMPARE(rig.labelText(QStringLiteral("growth-hero-next")), l10n::textOf(QStringLiteral("growth.maxLevel")));
        auto* bar = rig.page->findChild<QProgressBar*>(QStringLiteral("growth-hero-progress"));
        // Compared with the bar's own maximum, so the test does not depend on the scale the bar
        // uses.
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(bar->accessibleName(), l10n::textOf(QStringLiteral("growth.progress")));
        // At the top the description is the text for the highest level, where lower levels give a
        // percentage.
        QCOMPARE(bar->accessibleDescription(), l10n::textOf(QStringLiteral("growth.maxLevel")));
    }

    void aLevelBelowTheTopShowsWhatIsLeft() {
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        PageRig rig;
        rig.repository->me = growthSummaryAt(7);
        rig.open();
        QCOMPARE(rig.labelText(QStringLiteral("growth-hero-level")), QStringLiteral("LV7 / LV20"));
        // 1400 - 1280 = 120 XP are missing, and 80 of 200 gives the 40% below.
        QCOMPARE(rig.labelText(QStringLiteral("growth-hero-next")), QStringLiteral("120 XP to the next level"));
        QCOMPARE(rig.page->findChild<QProgressBar*>(QStringLiteral("growth-hero-progress"))->accessibleDescription(),
                 QStringLiteral("40%"));
        QCOMPARE(rig.labelText(QStringLiteral("growth-weekly-xp")), QStringLiteral("+45 XP"));
    }

    void theBodyStates_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("retry");
        QTest::newRow("failed") << true << "growth.loadFailed" << true;
        // With no failure and no summary set, the fake answers absent. That is a state of its own,
        // in which trying again is not offered.
        QTest::newRow("off") << false << "growth.unavailable" << false;
    }
    void theBodyStates() {
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QFETCH(bool, retry);
        PageRig rig;
        rig.repository->meFails = fails;
        rig.open();
        // The list has one entry, so it also proves that no other message shows beside the
        // expected one.
        QCOMPARE(rig.messages(), QStringList{message});
        auto* button = rig.page->findChild<QPushButton*>(QStringLiteral("growth-retry"));
        QCOMPARE(button != nullptr, retry);
        // The sections are not read while the list is not shown.
        QCOMPARE(rig.repository->ruleReads, 0);
        if (!retry) return;
        // The cause is removed before the click, so the retry succeeds and the hero card replaces
        // the message. The failed read and the retry make two reads.
        rig.repository->meFails = false;
        rig.repository->me = growthSummaryAt(3);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(rig.page->findChild<QWidget*>(QStringLiteral("growth-hero-card")) != nullptr);
        QCOMPARE(rig.repository->meReads, 2);
    }

    void onlyRulesWorthXpShow_data() {
        QTest::addColumn<bool>("capped");
        QTest::addColumn<QStringList>("shown");
        // One rule is disabled and the other is worth 0 XP, so both are left out and the section
        // shows its empty message.
        QTest::newRow("disabled or worth nothing") << false << QStringList{QStringLiteral("growth.rulesEmpty")};
        QTest::newRow("caps 1 and 3") << true
                                      << QStringList{QStringLiteral("Once a day"), QStringLiteral("Up to 3 times a day")};
    }
    void onlyRulesWorthXpShow() {
        QFETCH(bool, capped);
        QFETCH(QStringList, shown);
        const QList<GrowthRule> rules =
            capped ? QList<GrowthRule>{growthRule(QStringLiteral("a"), 5, 1), growthRule(QStringLiteral("b"), 10, 3),
                                       growthRule(QStringLiteral("c"), 2, std::nullopt)}
                   : QList<GrowthRule>{growthRule(QStringLiteral("a"), 5, std::nullopt, false),
                                       growthRule(QStringLiteral("b"), 0, 1)};
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        PageRig rig;
        rig.repository->me = growthSummaryAt(3);
        rig.repository->rules = rules;
        rig.open();
        // Message keys and cap texts go into one list, so a row also fails when an empty message
        // and rules show together.
        QStringList seen = rig.messages(QStringLiteral("growth-rules-section"));
        for (QLabel* cap : rig.page->findChildren<QLabel*>(QStringLiteral("growth-rule-cap"))) seen << cap->text();
        QCOMPARE(seen, shown);
    }

    void loadMoreAppendsOnlyNewEntries() {
        PageRig rig;
        rig.repository->me = growthSummaryAt(3);
        rig.repository->pages[QString()] =
            ledgerPage({growthEntry(QStringLiteral("e1"), 10), growthEntry(QStringLiteral("e2"), 5)}, QStringLiteral("c2"));
        // Entry e2 comes again at the start of the second page, as happens when new entries push
        // older ones across a page border.
        rig.repository->pages[QStringLiteral("c2")] =
            ledgerPage({growthEntry(QStringLiteral("e2"), 5), growthEntry(QStringLiteral("e3"), 7)}, QStringLiteral("c3"));
        rig.repository->pages[QStringLiteral("c3")] = ledgerPage({growthEntry(QStringLiteral("e4"), 1)}, std::nullopt);
        rig.open();
        // Attached after the first load, the tester watches the rows being appended and reports a
        // wrong model signal as a test failure.
        QAbstractItemModelTester tester(rig.page->ledgerModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rig.rowIds(), (QStringList{"e1", "e2"}));
        QTest::mouseClick(rig.loadMoreButton(), Qt::LeftButton);
        // e2 keeps its place and is not added a second time, so the page of two entries brings one
        // new row.
        QTRY_COMPARE(rig.rowIds(), (QStringList{"e1", "e2", "e3"}));
        QCOMPARE(rig.page->nextCursor(), std::optional<QString>(QStringLiteral("c3")));
        QTest::mouseClick(rig.loadMoreButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.rowIds(), (QStringList{"e1", "e2", "e3", "e4"}));
        // No cursor: no button.
        QVERIFY(rig.loadMoreButton() == nullptr);
        // Each cursor was read once and in order; the empty string is the first page.
        QCOMPARE(rig.repository->ledgerReads, (QStringList{"", "c2", "c3"}));
    }

    void aLongHistoryScrolls() {
        PageRig rig;
        rig.repository->me = growthSummaryAt(3);
        rig.repository->pages[QString()] = ledgerPage({growthEntry(QStringLiteral("e0"), 1)}, QStringLiteral("c2"));
        QList<GrowthLedgerEntry> more;
        // 40 entries follow the single one of the first page, which makes the 41 rows expected
        // below.
        for (int i = 1; i <= 40; ++i) more.append(growthEntry(QStringLiteral("e%1").arg(i), 1));
        rig.repository->pages[QStringLiteral("c2")] = ledgerPage(more, std::nullopt);
        rig.open();
        QTest::mouseClick(rig.loadMoreButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.page->ledgerModel()->rowCount(), 41);
        auto* scroll = rig.page->findChild<QScrollArea*>(QStringLiteral("growth-scroll"));
        // The outer scroll area has to cover the full height of the rows, less what fits in the
        // window. A ledger list that scrolled by itself would leave this maximum too small.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 40 * GrowthLedgerDelegate::kRowHeight - rig.page->height());
    }

    void aFailingPageKeepsTheButtonUnderARetry() {
        PageRig rig;
        rig.repository->me = growthSummaryAt(3);
        rig.repository->pages[QString()] = ledgerPage({growthEntry(QStringLiteral("e1"), 10)}, QStringLiteral("c2"));
        // The first page has the key "" and still loads; only the page after it throws.
        rig.repository->failingCursors = {QStringLiteral("c2")};
        rig.open();
        QTest::mouseClick(rig.loadMoreButton(), Qt::LeftButton);
        // The failure stays inside the history section, and the first entry remains on the page.
        QTRY_COMPARE(rig.messages(QStringLiteral("growth-history-section")), QStringList{QStringLiteral("growth.loadFailed")});
        QVERIFY(rig.loadMoreButton() != nullptr && rig.loadMoreButton()->isEnabled());
        auto* footer = rig.page->findChild<QWidget*>(QStringLiteral("growth-history-footer"));
        // Searched within the footer, because the page uses the same object name for the retry
        // button of a failed body.
        QVERIFY(footer->findChild<QPushButton*>(QStringLiteral("growth-retry")) != nullptr);
        // The retry reads the same cursor again.
        rig.repository->failingCursors.clear();
        rig.repository->pages[QStringLiteral("c2")] = ledgerPage({growthEntry(QStringLiteral("e2"), 1)}, std::nullopt);
        QTest::mouseClick(footer->findChild<QPushButton*>(QStringLiteral("growth-retry")), Qt::LeftButton);
        QTRY_COMPARE(rig.rowIds(), (QStringList{"e1", "e2"}));
        // A successful retry also has to take the message away.
        QVERIFY(rig.messages(QStringLiteral("growth-history-section")).isEmpty());
    }

    // A load of c2 is held while a refresh replaces the first page. When the late answer comes,
    // its entry "old" belongs to the list from before the refresh and must not be appended.
    void aLoadMoreOvertakenByARefreshIsDropped() {
        PageRig rig;
        rig.repository->me = growthSummaryAt(3);
        rig.repository->pages[QString()] = ledgerPage({growthEntry(QStringLiteral("e1"), 10)}, QStringLiteral("c2"));
        rig.repository->pages[QStringLiteral("c2")] = ledgerPage({growthEntry(QStringLiteral("old"), 1)}, std::nullopt);
        // Only c2 is held, so the refresh, which reads the first page, can run to its end.
        rig.repository->heldCursor = QStringLiteral("c2");
        rig.open();
        QTest::mouseClick(rig.loadMoreButton(), Qt::LeftButton);
        QTRY_VERIFY(rig.repository->isHolding());
        // While a page is loading the button is disabled, so a second click cannot start the same
        // read again.
        QVERIFY(!rig.loadMoreButton()->isEnabled());
        rig.repository->pages[QString()] =
            ledgerPage({growthEntry(QStringLiteral("new"), 3), growthEntry(QStringLiteral("e1"), 10)}, QStringLiteral("c2"));
        quillory::test::run(rig.page->refresh());
        rig.repository->release();
        // The refreshed rows stand alone. The dropped load must still end the loading state, or
        // the button would remain disabled for good.
        QCOMPARE(rig.rowIds(), (QStringList{"new", "e1"}));
        QVERIFY(!rig.page->isLoadingMore());
        QVERIFY(rig.loadMoreButton()->isEnabled());
    }

    void aPullAtTheTopReadsEverythingAgain() {
        PageRig rig;
        rig.repository->me = growthSummaryAt(3);
        rig.open();
        QCOMPARE(rig.repository->meReads, 1);
        // The wheel events go to the viewport, which is the widget that receives them in a
        // QScrollArea.
        QWidget* viewport = rig.page->findChild<QScrollArea*>(QStringLiteral("growth-scroll"))->viewport();
        const QPointF centre = QRectF(viewport->rect()).center();
        // Turns towards the top that add up to a pull.
        for (int notch = 0; notch < 3; ++notch) {
            // A delta of 120 is one notch of a common wheel, so the three turns add up to 360
            // upwards.
            QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        // The pull is handled in its own time, hence the wait. Level, rules and first ledger page
        // have then each been read twice, which also shows that three notches cause one refresh.
        QTRY_COMPARE(rig.repository->meReads, 2);
        QCOMPARE(rig.repository->ruleReads, 2);
        QCOMPARE(rig.repository->ledgerReads, (QStringList{"", ""}));
    }

    void aRiseAfterARefreshIsAnnouncedOnce() {
        PageRig rig;
        rig.repository->me = growthSummaryAt(3);
        rig.open();
        // Lets queued events run, so that a notice still on its way would be counted before the
        // check for none.
        QCoreApplication::processEvents();
        // The first level that is loaded has nothing to be compared with, so it is no rise.
        QCOMPARE(rig.page->levelUpNotices(), 0);
        quillory::test::run(rig.page->refresh());
        QCoreApplication::processEvents();
        // A refresh from 3 to 3 stays silent, from 3 to 4 gives one notice, and the next one from
        // 4 to 4 adds none.
        QCOMPARE(rig.page->levelUpNotices(), 0);
        rig.repository->me = growthSummaryAt(4);
        quillory::test::run(rig.page->refresh());
        QTRY_COMPARE(rig.page->levelUpNotices(), 1);
        quillory::test::run(rig.page->refresh());
        QCoreApplication::processEvents();
        QCOMPARE(rig.page->levelUpNotices(), 1);
    }

    void aReversalIsInTheErrorColour() {
        PageRig rig;
        rig.repository->me = growthSummaryAt(3);
        GrowthLedgerEntry unparsable = growthEntry(QStringLiteral("e2"), 4);
        // A time that cannot be parsed is shown as it came, and the row is not lost.
        unparsable.occurredAt = QStringLiteral("yesterday");
        rig.repository->pages[QString()] =
            ledgerPage({growthEntry(QStringLiteral("e1"), -20, QStringLiteral("Chapter removed"), true), unparsable},
                       std::nullopt);
        rig.open();
        GrowthLedgerModel* model = rig.page->ledgerModel();
        // The minus sign comes from the number itself, while the reversed flag is a separate role.
        QCOMPARE(model->index(0).data(GrowthLedgerModel::XpRole).toString(), QStringLiteral("-20 XP"));
        QVERIFY(model->index(0).data(GrowthLedgerModel::NegativeRole).toBool());
        QVERIFY(model->index(0).data(GrowthLedgerModel::ReversedRole).toBool());
        QCOMPARE(model->index(1).data(GrowthLedgerModel::TimeRole).toString(), QStringLiteral("yesterday"));
        QVERIFY(!model->index(1).data(GrowthLedgerModel::NegativeRole).toBool());
        // The row draws its XP in the error colour.
        const QImage picture = rig.page->findChild<GrowthLedgerView*>()->grab().toImage();
        const QColor error = cards::cardTheme().scheme().error;
        // The search covers the right half of the first row, where the XP stands, and stops at the
        // first hit. The match is exact, so blended edge pixels do not count and one fully covered
        // pixel is enough.
        bool found = false;
        for (int y = 0; y < GrowthLedgerDelegate::kRowHeight && !found; ++y) {
            for (int x = picture.width() / 2; x < picture.width() && !found; ++x) {
                found = picture.pixelColor(x, y) == error;
            }
        }
        QVERIFY(found);
    }

    void thePagesLookRight_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("loaded") << "loaded";
        QTest::newRow("unavailable") << "unavailable";
        QTest::newRow("failed") << "failed";
        QTest::newRow("history message") << "history-message";
    }
    void thePagesLookRight() {
        QFETCH(QString, state);
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        const quillory::test::ScopedProductLook look;
        PageRig rig;
        rig.repository->meFails = state == u"failed";
        // "unavailable" is what remains when the summary is unset and the read does not fail.
        if (state == u"loaded" || state == u"history-message") rig.repository->me = growthSummaryAt(8);
        rig.repository->rules = QList<GrowthRule>{
            growthRule(QStringLiteral("a"), 10, 1, true, QStringLiteral("Publish a chapter")),
            growthRule(QStringLiteral("b"), 2, 5, true, QStringLiteral("Write 1,000 words")),
            growthRule(QStringLiteral("c"), 5, std::nullopt, true, QStringLiteral("Finish a volume"))};
        rig.repository->pages[QString()] = ledgerPage(
            {growthEntry(QStringLiteral("e1"), 10, QStringLiteral("Published a chapter")),
             growthEntry(QStringLiteral("e2"), 2, QStringLiteral("Wrote 1,000 words")),
             growthEntry(QStringLiteral("e3"), -10, QStringLiteral("Chapter taken down"), true)},
            QStringLiteral("c2"));
        // Set in each state but without effect until the button asks for c2, which only the
        // "history message" row does.
        rig.repository->failingCursors = {QStringLiteral("c2")};
        rig.open();
        rig.page->resize(560, 1180);
        if (state == u"history-message") {
            QTest::mouseClick(rig.loadMoreButton(), Qt::LeftButton);
            // The picture must not be taken before the failed read has put its message on the
            // page.
            QTRY_COMPARE(rig.page->historyMessageKey(), std::optional<QString>(QStringLiteral("growth.loadFailed")));
        }
        // Lets the layout settle after the resize before the buttons are inspected and the page is
        // drawn.
        QCoreApplication::processEvents();
        // Names the buttons that cannot be read, so a failure lists them one per line.
        const QStringList illegible = quillory::test::illegibleButtons(*rig.page);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(*rig.page, QStringLiteral("growth/landing-") + state)));
    }
};

QUILLORY_TEST_CLASS(GrowthLandingPageTest)
#include "growth_landing_page_test.moc"
