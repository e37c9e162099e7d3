/*
 * Builds the content of the whole-book analysis sheets and carries the author's choice back to the
 * code that opened them. showWholeBookSheet opens a panel shaped for the stage and suspends until
 * it closes; the content function receives that same panel, and the view's buttons close it with
 * their answer. The helpers at the top give the views one frame: a title, a scrolling body and a
 * button row that stays put. Progress works differently: the holder stores each accepted report
 * and signals, the view redraws from the holder, and its two buttons run callbacks and leave the
 * panel open. The result view also runs the roll-back itself, as a coroutine that must survive the
 * view being destroyed while it waits.
 */
#include "features/ai/presentation/whole_book_analysis_sheets.h"

#include "core/spawn_logged.h"
#include "features/ai/domain/ai_error_codes.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/elided_label.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_surface.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::ai {

namespace {

const QString kWbsTag = QStringLiteral("[WholeBookAnalysis] ");

// Reads one colour from the current theme's scheme, or gives the fallback when no theme is set.
// The parameter is a plain function pointer, so a lambda passed here must capture nothing. The
// colour is read once: labels coloured with it do not follow a later theme change by themselves.
QColor wbsSchemeColour(QColor (*pick)(const appearance::AppColorScheme&), const QColor& fallback) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme != nullptr ? pick(theme->scheme()) : fallback;
}

// The style goes into the dynamic property "appText" rather than a font set here. An empty name
// leaves the object name unset.
QLabel* wbsLabel(const QString& text, const QString& style, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("appText", style);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QLabel* wbsMuted(const QString& text, QWidget* parent, const QString& name = {}) {
    QLabel* label = wbsLabel(text, u"bodySmall"_qs, parent, name);
    // The theme's secondary text: the placeholder tone is too faint for figures the author reads.
    QPalette tone = label->palette();
    // Only the WindowText role changes. palette() gives a copy, so the new tone has no effect
    // until setPalette below.
    tone.setColor(QPalette::WindowText, wbsSchemeColour([](const appearance::AppColorScheme& s) { return s.onSurfaceVariant; },
                                                        QColor(0x49, 0x45, 0x4F)));
    label->setPalette(tone);
    return label;
}

// A button that is not filled is made flat; that is the sole difference between a main and a
// secondary action here.
QPushButton* wbsButton(const QString& text, const QString& name, bool filled, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(!filled);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A card frame holding a column.
QVBoxLayout* wbsCard(QVBoxLayout* into, QWidget* parent, const QString& name) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setProperty("appRole", u"card"_qs);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    into->addWidget(card);
    return column;
}

// The sheet's own title, a scrolling body and the buttons at the end.
struct WbsFrame {
    // Rows are added to this layout, while bodyWidget is the parent to give them. foot already
    // starts with a stretch, so buttons added to it line up at the trailing end in the order they
    // are added.
    QVBoxLayout* body = nullptr;
    QWidget* bodyWidget = nullptr;
    QHBoxLayout* foot = nullptr;
};

// Installs the column layout on root, so it must be called once per view and before anything else
// gives root a layout. The layouts and widgets made here belong to root's tree, and the returned
// struct only points at them.
WbsFrame wbsFrame(QWidget* root, const QString& title) {
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(wbsLabel(title, u"titleLarge"_qs, root, u"whole-book-sheet-title"_qs));
    auto* scroll = new QScrollArea(root);
    // Makes the body follow the viewport's width, so wrapped labels break at the sheet's edge.
    // With the horizontal bar switched off, content wider than that could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(12);
    // QScrollArea needs the widget's layout in place before setWidget, so rows is installed first.
    // Rows added to that layout later still show up.
    scroll->setWidget(body);
    // The stretch factor of 1 hands the spare height to the scroll area, which keeps the button
    // row at the bottom edge however short the body is.
    column->addWidget(scroll, 1);
    auto* foot = new QHBoxLayout;
    foot->setSpacing(8);
    foot->addStretch();
    column->addLayout(foot);
    return {rows, body, foot};
}

// What sets one sheet apart from another: its content key, its title in both languages, and
// whether it may be dismissed or dragged.
struct WbsSheetShape {
    QString key;
    QString zhTitle;
    QString enTitle;
    bool dismissible = false;
    bool drag = true;
};

// Dismissal is allowed for the preflight alone, and dragging is off for the progress sheet alone.
// The titles go to the panel's config; the visible heading is built by each view, which for a
// finished run depends on its status.
WbsSheetShape wbsShape(WholeBookSheet sheet) {
    switch (sheet) {
        case WholeBookSheet::unfinishedRun:
            return {u"whole-book-unfinished-sheet"_qs, u"发现未完成的分析"_qs, u"Unfinished run"_qs, false, true};
        case WholeBookSheet::preflight:
            return {u"whole-book-preflight-sheet"_qs, u"本次分析说明"_qs, u"Run Preview"_qs, true, true};
        case WholeBookSheet::progress:
            return {u"whole-book-progress-sheet"_qs, u"全书分析中"_qs, u"Book Analysis"_qs, false, false};
        case WholeBookSheet::result:
            // Leaves the switch for the return below it, which also covers a value outside the
            // enum, so every path gives a shape.
            break;
    }
    return {u"whole-book-result-sheet"_qs, u"全书分析完成"_qs, u"Book Analysis Complete"_qs, false, true};
}

}  // namespace

// The strings and the content function are taken by value, so they live in the coroutine frame and
// outlast the caller's statement. A null context opens nothing and answers with no value.
QCoro::Task<std::optional<QVariant>> showWholeBookSheet(QWidget* context, WholeBookSheet sheet,
                                                        WholeBookStrings strings,
                                                        std::function<QWidget*(app::AppPanel&)> content) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    const WbsSheetShape shape = wbsShape(sheet);
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = strings.chinese ? shape.zhTitle : shape.enTitle;
    // The panel's own header is off because the views draw their title through wbsFrame; turning
    // it on would show two.
    config.showHeader = false;
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.isDismissible = shape.dismissible;
    config.enableDrag = shape.drag;
    // The same fraction as minimum and maximum pins the height, so the sheet does not jump when
    // progress lines appear or a long failure list is shown.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentTopPadding = 12;
    config.contentKey = shape.key;
    app::AppPanelOptions options = app::AppSheet::optionsFor(surface, config);
    // The body scrolls inside the card's fixed height.
    options.contentFillsCard = true;
    // Without a current theme the palette chosen by optionsFor stays as it is.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    // options and content are moved from here and must not be read afterwards.
    QCoro::Task<std::optional<QVariant>> shown = app::AppPanel::open(surface.anchor, std::move(options), std::move(content));
    co_return co_await shown;
}

// A first value can be shown at once, but the holder starts out not live: setLive(true) has to
// come before the first report or that report is lost.
WholeBookProgressHolder::WholeBookProgressHolder(std::optional<WholeBookAnalysisProgress> first, QObject* parent)
    : QObject(parent), value_(std::move(first)) {}

// The value is stored before the signal because render reads it back through value(). Switching
// live off blocks new reports but keeps the last value, so an open view can still draw it.
void WholeBookProgressHolder::report(const WholeBookAnalysisProgress& progress) {
    if (!live_) return;
    value_ = progress;
    Q_EMIT changed();
}

// Either button closes the panel with a string, which reaches the opener as the result of
// showWholeBookSheet. The two strings are the contract with that caller, so renaming one here
// means changing it there too.
WholeBookUnfinishedRunView::WholeBookUnfinishedRunView(WholeBookStrings strings, app::AppPanel& panel, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"whole-book-unfinished"_qs);
    const WbsFrame frame = wbsFrame(this, strings.pick("发现未完成的分析", "Unfinished run"));
    frame.body->addWidget(wbsLabel(strings.pick("上次运行尚未完成，可以继续，也可以放弃并重新预检。",
                                                "A previous run is unfinished. Continue it or discard it and run a "
                                                "fresh preflight."),
                                   u"bodyMedium"_qs, frame.bodyWidget, u"whole-book-unfinished-text"_qs));
    frame.body->addStretch();
    QPushButton* fresh = wbsButton(strings.pick("放弃并重新预检", "Discard and re-check"), u"whole-book-unfinished-fresh"_qs,
                                   false, this);
    QPushButton* resume = wbsButton(strings.pick("继续上次运行", "Continue"), u"whole-book-unfinished-resume"_qs, true, this);
    // The click handlers copy this pointer and the view does not own the panel, so the panel has
    // to outlive the buttons.
    app::AppPanel* handle = &panel;
    connect(fresh, &QPushButton::clicked, this, [handle] { handle->close(u"fresh"_qs); });
    connect(resume, &QPushButton::clicked, this, [handle] { handle->close(u"resume"_qs); });
    frame.foot->addWidget(fresh);
    frame.foot->addWidget(resume);
}

WholeBookPreflightRow::WholeBookPreflightRow(const QString& label, const QString& value, const QString& name,
                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(wbsMuted(label, this, u"whole-book-row-label"_qs));
    QLabel* shown = wbsLabel(value, u"bodyMedium"_qs, this, u"whole-book-row-value"_qs);
    QFont font = shown->font();
    font.setWeight(QFont::DemiBold);
    shown->setFont(font);
    column->addWidget(shown);
}

// A snapshot: the figures are written into labels during construction and nothing refreshes them.
// To show a new preflight, a new sheet has to be built.
WholeBookAnalysisPreflightSheet::WholeBookAnalysisPreflightSheet(WholeBookAnalysisPreflight preflight, bool chinese,
                                                                 WholeBookAnalysisOptions options, app::AppPanel& panel,
                                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"whole-book-preflight"_qs);
    const WholeBookStrings strings{chinese};
    const WbsFrame frame = wbsFrame(this, strings.pick("本次分析说明", "Run Preview"));
    QWidget* body = frame.bodyWidget;
    QVBoxLayout* card = wbsCard(frame.body, body, u"whole-book-preflight-card"_qs);
    card->addWidget(wbsLabel(preflight.workTitle, u"titleMedium"_qs, body, u"whole-book-preflight-work"_qs));
    // The short name completes the object name, so "total" becomes "whole-book-preflight-total".
    // Rows are drawn in the order of the calls below, and those not inside a condition appear even
    // when their count is zero.
    const auto row = [card, body](const QString& label, const QString& value, const QString& name) {
        card->addWidget(new WholeBookPreflightRow(label, value, u"whole-book-preflight-"_qs + name, body));
    };
    const auto count = [](const QStringList& ids) { return QString::number(ids.size()); };
    row(strings.pick("总章节", "Chapters"), QString::number(preflight.totalChapters), u"total"_qs);
    row(strings.pick("将分析", "To analyze"), count(preflight.toAnalyzeChapterIds), u"analyze"_qs);
    if (!preflight.toAnalyzeChapterTitles.isEmpty()) {
        // Only the first titles are listed; the rest are counted, so the list adds up to the count above.
        QString listed = strings.pick("将分析章节：", "Chapters to analyze: ") +
                         preflight.toAnalyzeChapterTitles.join(strings.pick("、", ", "));
        // With 12 chapter ids and 5 titles this is 7, and the English line ends in ", and 7 more".
        // With as many titles as ids it is 0 and nothing is added.
        const qsizetype unlisted = preflight.toAnalyzeChapterIds.size() - preflight.toAnalyzeChapterTitles.size();
        if (unlisted > 0) {
            listed += strings.pick("等，另有 %1 章", ", and %1 more").arg(unlisted);
        }
        card->addWidget(wbsMuted(listed, body, u"whole-book-preflight-titles"_qs));
    }
    row(strings.pick("将跳过", "To skip"), count(preflight.skippedChapterIds), u"skip"_qs);
    row(strings.pick("连续性补跑", "Continuity rerun"), count(preflight.continuityChapterIds), u"continuity"_qs);
    row(strings.pick("正文不可读", "Unreadable"), count(preflight.unreadableChapterIds), u"unreadable"_qs);
    row(strings.pick("字数不足", "Too short"), count(preflight.insufficientChapterIds), u"short"_qs);
    row(strings.pick("预计耗时", "Estimated time"), wholeBookDuration(preflight.estimatedDuration, chinese), u"time"_qs);
    // An absent estimate is not the same as a cost of zero: it shows that there is no history yet,
    // while any present value, zero included, goes through costValue.
    row(strings.pick("预计费用", "Estimated cost"),
        preflight.estimatedCost ? strings.costValue(*preflight.estimatedCost)
                                : strings.pick("暂无历史数据", "No history yet"),
        u"cost"_qs);
    row(strings.pick("每章事实上限（按字数自适应）", "Per-chapter caps (by length)"), wholeBookQuotaRange(options, chinese),
        u"caps"_qs);
    // The row depends on beats and stages only. With both at zero it is left out even if
    // hasRhythmBook is true.
    if (preflight.rhythmBeatCount + preflight.rhythmStageCount > 0) {
        row(strings.pick("逐级摘要范围", "Ladder summary scope"),
            strings.summaryLadderScopeValue(preflight.rhythmBeatCount, preflight.hasRhythmBook,
                                            preflight.rhythmStageCount, preflight.uncoveredChapterCount),
            u"ladder"_qs);
    }
    QVBoxLayout* writes = wbsCard(frame.body, body, u"whole-book-preflight-writes"_qs);
    writes->addWidget(wbsLabel(strings.pick("本次会写入", "What will be written"), u"titleMedium"_qs, body));
    writes->addWidget(wbsLabel(strings.pick("章节摘要（不覆盖人工摘要）、角色、事件、关系变化、世界事实；冲突、超限和缺证据"
                                            "内容只记录不写入。",
                                            "Chapter summaries (manual summaries preserved), characters, events, "
                                            "relationship changes and world facts. Conflicts, quota and "
                                            "missing-evidence items are recorded only."),
                               u"bodySmall"_qs, body));
    if (!preflight.warnings.isEmpty()) {
        QVBoxLayout* warnings = wbsCard(frame.body, body, u"whole-book-preflight-warnings"_qs);
        warnings->addWidget(wbsLabel(strings.pick("风险提示", "Warnings"), u"titleMedium"_qs, body));
        // as_const keeps the loop on the list's const iterators, so a shared Qt list is not copied
        // just to be read.
        for (const QString& warning : std::as_const(preflight.warnings)) {
            warnings->addWidget(wbsLabel(u"• "_qs + warning, u"bodySmall"_qs, body, u"whole-book-preflight-warning"_qs));
        }
    }
    frame.body->addStretch();
    QPushButton* cancel = wbsButton(strings.pick("取消", "Cancel"), u"whole-book-preflight-cancel"_qs, false, this);
    start_ = wbsButton(strings.pick("开始分析", "Start"), u"whole-book-preflight-start"_qs, true, this);
    // With no chapter to analyze, Start cannot be clicked, so this sheet cannot answer true for an
    // empty run.
    start_->setEnabled(!preflight.toAnalyzeChapterIds.isEmpty());
    // Has to follow setEnabled, since the icon is drawn in one fixed colour picked from the
    // button's state at this moment. Enabling the button later would leave the disabled tone on
    // the icon.
    const QColor onPrimary = start_->isEnabled()
                                 ? wbsSchemeColour([](const appearance::AppColorScheme& s) { return s.onPrimary; },
                                                   Qt::white)
                                 : start_->palette().color(QPalette::Disabled, QPalette::ButtonText);
    start_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome, onPrimary, 18));
    app::AppPanel* handle = &panel;
    // Cancel answers an explicit false. The preflight can also be dismissed, so the opener has to
    // deal with no value as well and must not read it as a Start.
    connect(cancel, &QPushButton::clicked, this, [handle] { handle->close(false); });
    connect(start_, &QPushButton::clicked, this, [handle] { handle->close(true); });
    frame.foot->addWidget(cancel);
    frame.foot->addWidget(start_);
}

// The widgets are created once here, and render then changes their texts and visibility only. The
// holder is kept by reference and must outlive this view.
WholeBookProgressView::WholeBookProgressView(WholeBookProgressHolder& holder, WholeBookStrings strings,
                                             std::function<void()> pause, std::function<void()> cancel, QWidget* parent)
    : QWidget(parent), holder_(holder), strings_(strings) {
    setObjectName(u"whole-book-progress"_qs);
    const WbsFrame frame = wbsFrame(this, strings.pick("全书分析中", "Book Analysis"));
    QWidget* body = frame.bodyWidget;
    empty_ = wbsLabel(strings.pick("正在生成全书分析", "Generating book analysis"), u"bodyMedium"_qs, body,
                      u"whole-book-progress-empty"_qs);
    bar_ = new QProgressBar(body);
    bar_->setObjectName(u"whole-book-progress-bar"_qs);
    bar_->setTextVisible(false);
    // Thousandths rather than percent, so the bar still moves in small steps during a run over
    // many chapters.
    bar_->setRange(0, 1000);
    bar_->setMaximumHeight(6);
    count_ = wbsLabel({}, u"titleMedium"_qs, body, u"whole-book-progress-count"_qs);
    title_ = new cards::ElidedLabel({}, 2, body);
    title_->setObjectName(u"whole-book-progress-title"_qs);
    counts_ = wbsLabel({}, u"bodyMedium"_qs, body, u"whole-book-progress-counts"_qs);
    time_ = wbsMuted({}, body, u"whole-book-progress-time"_qs);
    message_ = wbsLabel({}, u"bodySmall"_qs, body, u"whole-book-progress-message"_qs);
    for (QWidget* part : std::initializer_list<QWidget*>{empty_, bar_, count_, title_, counts_, time_, message_}) {
        frame.body->addWidget(part);
    }
    frame.body->addStretch();
    QPushButton* pausing = wbsButton(strings.pick("暂停", "Pause"), u"whole-book-progress-pause"_qs, false, this);
    QPushButton* cancelling = wbsButton(strings.pick("取消", "Cancel"), u"whole-book-progress-cancel"_qs, false, this);
    // The callback may be empty. A click neither closes the sheet nor disables the button, so the
    // callback can be called again before the run stops and has to bear that; the same holds for
    // Cancel.
    connect(pausing, &QPushButton::clicked, this, [pause = std::move(pause)] {
        if (pause) pause();
    });
    connect(cancelling, &QPushButton::clicked, this, [cancel = std::move(cancel)] {
        if (cancel) cancel();
    });
    frame.foot->addWidget(pausing);
    frame.foot->addWidget(cancelling);
    // Using this as the receiver ends the connection when the view is destroyed, even if the
    // holder lives on and keeps signalling.
    connect(&holder_, &WholeBookProgressHolder::changed, this, &WholeBookProgressView::render);
    // Draws what the holder already has. Without it the labels would stay blank until the next
    // report.
    render();
}

// Works from the holder's value alone and keeps no state between calls, so calling it again
// without a change does no harm. Each label's visibility is set on every path, because the
// previous call may have left it the other way.
void WholeBookProgressView::render() {
    const std::optional<WholeBookAnalysisProgress>& shown = holder_.value();
    empty_->setVisible(!shown);
    for (QWidget* part : std::initializer_list<QWidget*>{bar_, count_, time_}) part->setVisible(shown.has_value());
    // These three labels depend on the report's contents, so they are hidden here by hand; the
    // return then keeps the code below from reading an empty optional.
    if (!shown) {
        title_->hide();
        counts_->hide();
        message_->hide();
        return;
    }
    const WholeBookAnalysisProgress& p = *shown;
    // The phase changes what the numbers mean: in the summary ladder the index itself is the count
    // of the work done, while otherwise it names the current chapter.
    const bool ladder = p.phase == WholeBookAnalysisPhase::summaryLadder;
    // Adding 0.5 before the cast rounds to the nearest step: a fraction of 0.4236 gives 423.6,
    // then 424.1, and the bar is set to 424.
    bar_->setValue(int(p.fraction() * bar_->maximum() + 0.5));
    // Skipped and failed chapters count as dealt with. With 7 completed, 2 skipped and 1 failed
    // out of 40 the line reads "10 / 40"; counting completed ones alone, it could never reach the
    // total after a failure.
    const qint64 done = ladder ? p.currentIndex : p.completedChapters + p.skippedChapters + p.failedChapters;
    count_->setText(QString::number(done) + u" / "_qs + QString::number(p.totalChapters));
    title_->setVisible(!p.currentChapterTitle.isEmpty());
    if (!p.currentChapterTitle.isEmpty()) {
        // Outside the ladder currentIndex starts at zero, so index 4 is announced as chapter 5. A
        // ladder title stands alone, without a chapter number.
        title_->setText(ladder ? p.currentChapterTitle : strings_.chapterWithIndex(p.currentIndex + 1) + p.currentChapterTitle);
    }
    counts_->setVisible(!ladder);
    if (!ladder) {
        // Characters, events, relationships and world facts are added into one figure. The other
        // written kinds are not part of it and get lines of their own in the result view.
        counts_->setText(strings_.progressCounts(
            p.completedChapters, p.charactersWritten + p.eventsWritten + p.relationshipsWritten + p.worldFactsWritten,
            p.failedChapters, p.skippedChapters));
    }
    QString time = strings_.pick("已用 ", "Elapsed ") + wholeBookDuration(p.elapsed, strings_.chinese);
    // The remaining time is appended only when there is an estimate, so a run without one shows
    // the elapsed time alone instead of a made-up zero.
    if (p.estimatedRemaining) {
        time += u" · "_qs + strings_.pick("预计剩余 ", "Remaining ") +
                wholeBookDuration(*p.estimatedRemaining, strings_.chinese);
    }
    time_->setText(time);
    message_->setVisible(!p.message.isEmpty());
    message_->setText(p.message);
}

// The result is read during construction and not kept, so the caller may drop it afterwards. The
// roll-back function is stored and the panel is referenced, as both are needed when a button is
// clicked later.
WholeBookResultView::WholeBookResultView(const WholeBookAnalysisRunResult& result, WholeBookStrings strings,
                                         Rollback rollback, app::AppPanel& panel, QWidget* parent)
    : QWidget(parent), strings_(strings), rollback_(std::move(rollback)), panel_(panel) {
    setObjectName(u"whole-book-result"_qs);
    const WbsFrame frame = wbsFrame(this, titleFor(result.status, strings));
    QWidget* body = frame.bodyWidget;
    const WholeBookAnalysisMetrics& m = result.metrics;
    QVBoxLayout* card = wbsCard(frame.body, body, u"whole-book-result-summary"_qs);
    // The summary text arrives with line breaks and becomes one label per line. Those labels share
    // an object name, so a lookup by that name finds several.
    for (const QString& line : strings.resultSummary(m).split(u'\n')) {
        card->addWidget(wbsLabel(line, u"bodyMedium"_qs, body, u"whole-book-result-line"_qs));
    }
    const auto line = [&frame, body](const QString& text, const QString& name) {
        QLabel* label = wbsLabel(text, u"bodySmall"_qs, body, name);
        frame.body->addWidget(label);
        return label;
    };
    // The sum stands for "at least one is not zero". Skipped and blocked nodes count too, so the
    // line also appears when the ladder wrote nothing but had nodes it passed over.
    if (m.beatSummariesWritten + m.stageSummariesWritten + m.bookSummaryWritten + m.nodeSummariesSkipped +
            m.nodeSummariesBlocked >
        0) {
        line(strings.summaryLadderLine(m.beatSummariesWritten, m.nodeSummariesBlocked, m.bookSummaryWritten,
                                       m.nodeSummariesSkipped, m.stageSummariesWritten),
             u"whole-book-result-ladder"_qs);
    }
    if (m.factionsWritten + m.powerStagesWritten > 0) {
        line(strings.structureFactsLine(m.factionsWritten, m.powerStagesWritten), u"whole-book-result-structure"_qs);
    }
    if (m.foreshadowingsWritten > 0) {
        line(strings.foreshadowingFactsLine(m.foreshadowingsWritten), u"whole-book-result-foreshadowing"_qs);
    }
    if (m.factsFailed > 0) {
        QLabel* failed = line(strings.factsFailedLine(m.factsFailed), u"whole-book-result-facts-failed"_qs);
        QPalette tone = failed->palette();
        tone.setColor(QPalette::WindowText, wbsSchemeColour([](const appearance::AppColorScheme& s) { return s.error; },
                                                            QColor(0xB3, 0x26, 0x1E)));
        failed->setPalette(tone);
    }
    if (m.factsNeedsReview > 0) {
        line(strings.needsReviewLine(m.factsNeedsReview), u"whole-book-result-needs-review"_qs);
    }
    if (!result.failures.empty()) addFailures(frame.body, body, result.failures);
    // Created empty and hidden; rollBack fills and shows it if the undo fails. It sits below the
    // failure list, inside the scrolling body.
    error_ = line({}, u"whole-book-result-error"_qs);
    QPalette tone = error_->palette();
    tone.setColor(QPalette::WindowText, wbsSchemeColour([](const appearance::AppColorScheme& s) { return s.error; },
                                                        QColor(0xB3, 0x26, 0x1E)));
    error_->setPalette(tone);
    error_->hide();
    frame.body->addStretch();

    rollbackButton_ =
        wbsButton(strings.pick("撤销本次运行", "Roll back this run"), u"whole-book-result-rollback"_qs, false, this);
    // A click handler cannot await, so the coroutine is handed to spawnLogged together with the
    // text that prefixes its log entry.
    connect(rollbackButton_, &QPushButton::clicked, this,
            [this] { spawnLogged(rollBack(), kWbsTag + u"roll-back failed: "_qs); });
    frame.foot->addWidget(rollbackButton_);
    app::AppPanel* handle = &panel;
    // Goes by the metric and not by the failure list: a run whose failures are all facts or
    // summaries lists them above but offers no retry.
    if (m.failedChapters >= 1) {
        QPushButton* retry =
            wbsButton(strings.pick("重试失败章节", "Retry failed chapters"), u"whole-book-result-retry"_qs, false, this);
        connect(retry, &QPushButton::clicked, this, [handle] { handle->close(u"retry"_qs); });
        frame.foot->addWidget(retry);
    }
    // A paused run is continued here as the start sheet would offer it.
    const bool paused = result.status == WholeBookAnalysisRunStatus::paused;
    if (paused) {
        QPushButton* resume =
            wbsButton(strings.pick("继续上次运行", "Continue"), u"whole-book-result-resume"_qs, true, this);
        connect(resume, &QPushButton::clicked, this, [handle] { handle->close(u"resume"_qs); });
        frame.foot->addWidget(resume);
    }
    // Close is the filled button unless the run is paused, when Continue takes that place, so
    // there is one main action in either case.
    QPushButton* close = wbsButton(strings.pick("关闭", "Close"), u"whole-book-result-close"_qs, !paused, this);
    // Closing without a value sets this apart from "retry" and "resume": the opener sees that
    // nothing more was asked for.
    connect(close, &QPushButton::clicked, this, [handle] { handle->close(); });
    frame.foot->addWidget(close);
}

// Any status other than paused and cancelled reads as complete, including one added to the enum
// later, so such a status needs its own case here if that wording does not fit.
QString WholeBookResultView::titleFor(WholeBookAnalysisRunStatus status, const WholeBookStrings& strings) {
    switch (status) {
        case WholeBookAnalysisRunStatus::paused:
            return strings.pick("全书分析已暂停", "Book Analysis Paused");
        case WholeBookAnalysisRunStatus::cancelled:
            return strings.pick("全书分析已取消", "Book Analysis Cancelled");
        default:
            return strings.pick("全书分析完成", "Book Analysis Complete");
    }
}

void WholeBookResultView::addFailures(QVBoxLayout* column, QWidget* body,
                                      const std::vector<WholeBookAnalysisFailure>& failures) {
    column->addWidget(wbsLabel(strings_.pick("失败章节", "Failed chapters"), u"titleMedium"_qs, body,
                               u"whole-book-result-failures"_qs));
    // The positions match the argument order of failuresByKindLine: chapter, fact, segmentation,
    // summary. All failures are counted, not just those drawn as cards. A new kind needs its own
    // case and slot, or it is left out of the line.
    qint64 counts[4] = {0, 0, 0, 0};
    for (const WholeBookAnalysisFailure& failure : failures) {
        switch (failure.kind) {
            case WholeBookAnalysisFailureKind::chapter: ++counts[0]; break;
            case WholeBookAnalysisFailureKind::fact: ++counts[1]; break;
            case WholeBookAnalysisFailureKind::segmentation: ++counts[2]; break;
            case WholeBookAnalysisFailureKind::summary: ++counts[3]; break;
        }
    }
    column->addWidget(wbsMuted(strings_.failuresByKindLine(counts[0], counts[1], counts[2], counts[3]), body,
                               u"whole-book-result-failures-by-kind"_qs));
    // Only the first few are drawn: the history page lists them all.
    const std::size_t shown = std::min<std::size_t>(failures.size(), kFailureCards);
    // With 11 failures, 8 cards are drawn and the overflow line below is given 11, the full number
    // and not the 3 left out. With exactly 8 there is no overflow line.
    for (std::size_t i = 0; i < shown; ++i) {
        QVBoxLayout* card = wbsCard(column, body, u"whole-book-result-failure"_qs);
        card->addWidget(wbsLabel(failures[i].subject, u"bodyMedium"_qs, body, u"whole-book-result-failure-subject"_qs));
        card->addWidget(wbsMuted(aiDisplayErrorMessage(failures[i].reason, failures[i].reason), body,
                                 u"whole-book-result-failure-reason"_qs));
    }
    if (failures.size() > kFailureCards) {
        column->addWidget(wbsMuted(strings_.failuresOverflow(qint64(failures.size())), body,
                                   u"whole-book-result-overflow"_qs));
    }
}

// Asks first, then undoes, then closes the panel. The view can be destroyed during either wait
// while this coroutine goes on, so after each co_await self is checked before any member is used.
QCoro::Task<void> WholeBookResultView::rollBack() {
    const QPointer<WholeBookResultView> self(this);
    app::AppConfirmation question;
    question.contentKey = u"whole-book-rollback-confirm"_qs;
    question.title = strings_.pick("撤销本次运行", "Roll back this run");
    question.body = strings_.pick("撤销后，本次运行写入的内容都会被还原。", "Everything this run wrote will be undone.");
    question.cancelText = strings_.pick("取消", "Cancel");
    question.confirmText = strings_.pick("撤销", "Roll back");
    question.bodyName = u"whole-book-rollback-confirm-text"_qs;
    question.cancelName = u"whole-book-rollback-confirm-cancel"_qs;
    question.confirmName = u"whole-book-rollback-confirm-ok"_qs;
    question.destructive = true;
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(question));
    const bool confirmed = co_await asking;
    // The order matters: self is tested before rollback_, as reading that member of a destroyed
    // view would be invalid. With no roll-back function the confirmed click ends here without a
    // message.
    if (!confirmed || self.isNull() || !rollback_) co_return;
    // Keeps a second click from starting another roll-back while this one runs. It happens after
    // the confirmation, so declining leaves the button usable.
    rollbackButton_->setEnabled(false);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> undoing = rollback_();
        co_await undoing;
    } catch (...) {
        // The exception is kept rather than handled here, so success and failure both pass the
        // self check below before a widget is touched.
        failure = std::current_exception();
    }
    if (self.isNull()) co_return;
    if (failure) {
        // After a failure the panel stays open with the reason shown, and the button is enabled
        // again so the author can try once more.
        rollbackButton_->setEnabled(true);
        error_->setText(strings_.pick("撤销失败：", "Roll-back failed: ") + describeAnalysisError(failure));
        error_->show();
        co_return;
    }
    // Closes with no answer, just as the Close button does, so the opener cannot tell a roll-back
    // from a plain close by the value. This stays the last statement, since closing may destroy
    // the view.
    panel_.close();
}

}  // namespace quillory::ai

#include "moc_whole_book_analysis_sheets.cpp"
