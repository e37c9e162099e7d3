// The panel's parts where the author reads them: on a laptop screen, with a
// chapter analysis and its quality note, scrolled to the end, every wrapped
// line stands inside its box and every box inside the list.

#include "ai_panel_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include <QScrollArea>
#include <QScrollBar>

namespace quillory::ai::test {

namespace {

// An analysis as the development server answers an English chapter: every part filled.
Json fullAnalysis() {
    Json analysis = Json::object();
    analysis["chapter"] = {{"summary", "The keeper meets the returning reporter at the pier."},
                           {"purposes", {"reunion", "plant the lighthouse secret"}},
                           {"tones", {"restrained", "warm"}}};
    analysis["characters"] = {
        {{"name", "Luo"}, {"role", "Lead"}, {"traits", {"keeper", "quiet"}}, {"summary", "Kept the lighthouse for ten years."}}};
    analysis["events"] = {{{"title", "The ferry returns"}, {"summary", "The late ferry brings the reporter back."}}};
    return analysis;
}

// Turns of the event loop that settle any chain of posted layouts.
constexpr int kSettlingTurns = 8;

// The scroll area's view, its list and its scroll bar, as text a failure shows.
QString layoutOf(QScrollArea& scroll) {
    const QRect list = scroll.widget()->geometry();
    return u"view %1x%2, list %3x%4, scroll bar %5"_qs.arg(scroll.viewport()->width())
        .arg(scroll.viewport()->height())
        .arg(list.width())
        .arg(list.height())
        .arg(scroll.verticalScrollBar()->isVisible() ? u"shown"_qs : u"hidden"_qs);
}

// Where a widget's wrapped text or laid-out children need more height than it was given.
QStringList cutParts(QWidget& list) {
    QStringList cut;
    for (QLabel* label : list.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&list) || !label->wordWrap()) continue;
        const int needed = label->heightForWidth(label->width());
        if (label->height() < needed) {
            cut.append(u"label \"%1\": %2 px of %3"_qs.arg(label->text().left(40)).arg(label->height()).arg(needed));
        }
    }
    for (QWidget* box : list.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!box->isVisibleTo(&list) || box->layout() == nullptr) continue;
        const int needed = box->layout()->totalHeightForWidth(box->width());
        if (box->height() < needed && box->height() < box->maximumHeight()) {
            cut.append(u"box %1: %2 px of %3"_qs.arg(box->objectName()).arg(box->height()).arg(needed));
        }
        if (box->geometry().bottom() > list.height() - 1) {
            cut.append(u"box %1 ends at %2, below the list's %3 px"_qs.arg(box->objectName())
                           .arg(box->geometry().bottom() + 1)
                           .arg(list.height()));
        }
    }
    return cut;
}

}  // namespace

class AiPanelSheetLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theQualityNoteUnderAnAnalysisIsWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("full");
        QTest::newRow("en, laptop, a full analysis") << u"en"_qs << QSize(1280, 800) << true;
        QTest::newRow("en, laptop, a thin analysis") << u"en"_qs << QSize(1280, 800) << false;
        QTest::newRow("zh, laptop, a thin analysis") << u"zh"_qs << QSize(1280, 800) << false;
        QTest::newRow("en, small screen, a thin analysis") << u"en"_qs << QSize(1280, 720) << false;
    }
    void theQualityNoteUnderAnAnalysisIsWhole() {
        QFETCH(QString, language);
        QFETCH(QSize, window);
        QFETCH(bool, full);
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage speaking(language);
        SheetRig rig;
        rig.server.enqueue(u"POST"_qs, kSheetJsonRoute, aigateway::jsonAnswer(full ? fullAnalysis() : sheetAnalysis()));
        AiPanelSheet& sheet = rig.open(AiFunctionType::analyzeChapter);
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        QVERIFY(sheet.controller().snapshot().qualityReview.has_value());
        QWidget* note = section(sheet, u"aiPanelQualityBanner"_qs);
        QVERIFY(note != nullptr);
        auto* outer = sheet.findChild<QScrollArea*>(u"aiPanelList"_qs);
        QWidget* list = outer->widget();
        // The window brought to the screen's size just before its picture: the
        // picture is of the panel laid out anew, a list taller than its
        // viewport with its scroll bar.
        rig.window.resize(window);
        quillory::test::saveProductScreenshot(
            rig.window, u"ai/panel_analysis_%1_%2_%3"_qs.arg(language).arg(window.height()).arg(full ? u"full" : u"thin"));
        const QString pictured = layoutOf(*outer);
        for (int turn = 0; turn < kSettlingTurns; ++turn) QCoreApplication::processEvents();
        QCOMPARE(pictured, layoutOf(*outer));
        QCOMPARE(list->height(), std::max(outer->viewport()->height(), list->layout()->totalHeightForWidth(list->width())));
        QCOMPARE(outer->verticalScrollBar()->isVisible(), list->height() > outer->viewport()->height());
        QCOMPARE(outer->verticalScrollBar()->maximum(), std::max(0, list->height() - outer->viewport()->height()));
        outer->verticalScrollBar()->setValue(outer->verticalScrollBar()->maximum());
        const QStringList cut = cutParts(*list);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_qs)));
        // The note's bottom edge is on screen once the list is scrolled to its end.
        const QRect shown(note->mapTo(outer->viewport(), QPoint(0, 0)), note->size());
        QVERIFY2(outer->viewport()->rect().contains(shown),
                 qPrintable(u"note at %1,%2 %3x%4 in a %5 px viewport"_qs.arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(outer->viewport()->height())));
        quillory::test::saveProductScreenshot(
            rig.window, u"ai/panel_analysis_end_%1_%2_%3"_qs.arg(language).arg(window.height()).arg(full ? u"full" : u"thin"));
    }
};

QUILLORY_TEST_CLASS(AiPanelSheetLayoutTest)

}  // namespace quillory::ai::test

#include "ai_panel_sheet_layout_test.moc"
