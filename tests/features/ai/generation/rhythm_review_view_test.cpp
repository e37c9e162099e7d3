/*
 * Runs the rhythm review view inside a real sheet and checks what pressing its apply button leads
 * to. Each data row opens a view over two cards, unticks one, retitles the other and applies, so
 * the view hands its drafts to the take callback in its spec. The callback's answer decides the
 * rest: true closes the sheet with a true result, while false or a thrown format error leaves it
 * open with a message until cancel is pressed.
 */
#include "open_panel.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/ai/presentation/rhythm_generation_flow_kit.h"
#include "features/ai/presentation/rhythm_generation_review_card.h"
#include "features/story/domain/rhythm_generation_prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using ai::RhythmProposalDraft;
using ai::RhythmReviewCardSpec;
using ai::RhythmReviewView;

namespace rhythm_review_test {

// The number goes into all three widget keys, so it must differ between the cards of one view or a
// lookup by name could find the wrong field. Card 1 titled Dusk gets the key title-1 and the
// summary "Dusk summary".
RhythmReviewCardSpec reviewCard(int n, const QString& title) {
    RhythmReviewCardSpec card;
    card.label = QStringLiteral("Item %1").arg(n);
    card.title = title;
    card.summary = title + QStringLiteral(" summary");
    card.checkKey = QStringLiteral("check-%1").arg(n);
    card.titleKey = QStringLiteral("title-%1").arg(n);
    card.summaryKey = QStringLiteral("summary-%1").arg(n);
    return card;
}

}  // namespace rhythm_review_test

using namespace rhythm_review_test;

class RhythmReviewViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected error comes from two places: "Choose one" is the spec's noneChosen text, used
    // when take returns false, and "Titles repeat" is the text carried by the exception.
    void useSelectedTakesTheDraftsOrSaysWhy_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("closes");
        QTest::newRow("taken") << "take" << QString() << true;
        QTest::newRow("nothing chosen") << "none" << "Choose one" << false;
        QTest::newRow("refused") << "refuse" << "Titles repeat" << false;
    }
    void useSelectedTakesTheDraftsOrSaysWhy() {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(bool, closes);
        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::vector<RhythmProposalDraft> taken;
        const ai::RhythmReviewViewSpec spec{
            .objectName = QStringLiteral("review"),
            .errorName = QStringLiteral("review-error"),
            .cancelName = QStringLiteral("review-cancel"),
            .applyName = QStringLiteral("review-apply"),
            .noneChosen = QStringLiteral("Choose one"),
            .cards = {reviewCard(0, QStringLiteral("Dawn")), reviewCard(1, QStringLiteral("Dusk"))},
            .take = [&taken, answer](const std::vector<RhythmProposalDraft>& drafts) {
                // Copied before the answer is decided, so the checks on the drafts hold for the
                // refused row too.
                taken = drafts;
                if (answer == u"refuse") throw story::RhythmAiFormatError(QStringLiteral("Titles repeat"));
                return answer == u"take";
            }};
        QCoro::Task<std::optional<QVariant>> shown = ai::showRhythmGenerationSheet(
            &window, QStringLiteral("Review"), QStringLiteral("review-sheet"),
            [spec](app::AppPanel& panel) -> QWidget* { return new RhythmReviewView(spec, panel); });
        app::AppPanelLayer* layer = test::waitForOpenPanel(window);
        QVERIFY(layer != nullptr);
        QWidget* review = nullptr;
        QTRY_VERIFY((review = layer->findChild<QWidget*>(QStringLiteral("review"))) != nullptr && review->isVisible());
        auto* errorLine = review->findChild<QLabel*>(QStringLiteral("review-error"));
        QVERIFY(errorLine != nullptr && !errorLine->isVisible());
        // The cards start ticked, so one click leaves card 0 unselected. It is still handed over:
        // two drafts arrive, and the selected flag tells them apart.
        review->findChild<QCheckBox*>(QStringLiteral("check-0"))->click();
        review->findChild<QPlainTextEdit*>(QStringLiteral("title-1"))->setPlainText(QStringLiteral("Night"));
        review->findChild<QPushButton*>(QStringLiteral("review-apply"))->click();
        QCOMPARE(int(taken.size()), 2);
        QVERIFY(!taken[0].selected);
        QVERIFY(taken[1].selected);
        QCOMPARE(taken[1].title, QStringLiteral("Night"));
        QCOMPARE(taken[1].summary, QStringLiteral("Dusk summary"));
        if (!closes) {
            QTRY_VERIFY(errorLine->isVisible());
            QCOMPARE(errorLine->text(), error);
            QVERIFY(test::openPanel(window) != nullptr);
            review->findChild<QPushButton*>(QStringLiteral("review-cancel"))->click();
        }
        // The sheet has to be closed by now, through a taken answer or the cancel button, or this
        // wait would not end.
        const std::optional<QVariant> answered = test::run(std::move(shown));
        QCOMPARE(answered.has_value() && answered->toBool(), closes);
    }
};

QUILLORY_TEST_CLASS(RhythmReviewViewTest)
#include "rhythm_review_view_test.moc"
