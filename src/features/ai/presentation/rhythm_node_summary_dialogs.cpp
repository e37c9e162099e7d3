/*
 * Shows the dialogs around an upward summary run: the check before it, its progress, and its
 * result or failure. The preflight sheet turns a report into a decision, which travels through the
 * panel as a variant map and comes back as a typed value or as nothing. The progress dialog and
 * its view share a State object, through which a cancel and a close from the running code are kept
 * from closing the panel twice. The other dialogs build their content from copied data and finish
 * when their panel closes. The bilingual text helpers here also serve the review cards.
 */
#include "features/ai/presentation/rhythm_node_summary_dialogs.h"

#include "l10n/app_language.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/switch.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_surface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::ai {

namespace {

using Status = RhythmNodeAnalysisChildStatus;

// The picker is a plain function pointer, so only lambdas without captures fit. The fallback is
// used while no theme is current.
QColor rnsdSchemeColor(QColor (*pick)(const appearance::AppColorScheme&), const QColor& fallback) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme != nullptr ? pick(theme->scheme()) : fallback;
}

QColor rnsdErrorColor() {
    return rnsdSchemeColor([](const appearance::AppColorScheme& s) { return s.error; }, QColor(0xB3, 0x26, 0x1E));
}

// The rounded box the summary texts sit in; error-coloured when flagged.
void rnsdPaintRoundedBox(QWidget* box, bool error) {
    // The painter lives only for this function, so it has ended before the caller's
    // QFrame::paintEvent runs.
    QPainter painter(box);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor edge = error ? rnsdErrorColor() : box->palette().color(QPalette::Mid);
    // The fill is the error or text colour at 6 percent opacity, so it follows light and dark
    // palettes without a colour of its own.
    QColor fill = error ? rnsdErrorColor() : box->palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // The inset of half a pixel centres the 1 pixel pen inside the widget. A box 100 by 40 is
    // outlined from 0.5 to 99.5 and from 0.5 to 39.5; without the inset, half of the stroke would
    // fall outside and be cut off.
    painter.drawRoundedRect(QRectF(box->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

class RhythmSummaryRoundedBox final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // The box is painted first so that whatever QFrame draws lies on top of it.
    void paintEvent(QPaintEvent* event) override {
        rnsdPaintRoundedBox(this, false);
        QFrame::paintEvent(event);
    }
};

// The appText property only carries the style's name; no font is set here. Word wrap is on, so
// long summaries grow downward and do not widen the dialog.
QLabel* rnsdTextLabel(const QString& text, const QString& style, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("appText", style);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QPushButton* rnsdButton(const QString& text, const QString& name, QWidget* parent, bool flat = false) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(name);
    pushButton->setFlat(flat);
    return pushButton;
}

// The dialogs share one panel name and differ by contentKey. Without a current theme the palette
// stays at the option's default. Escape handling is not set here; the progress dialog turns it off
// itself.
app::AppPanelOptions rnsdDialogOptions(const QString& key, const QString& title, double width, bool dismissible) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = key;
    options.showAlertTitle = true;
    options.title = title;
    options.maxWidth = width;
    options.barrierDismissible = dismissible;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    return options;
}

// A scrollable column with the given rows and one closing rnsdButton row.
QWidget* rnsdScrollingColumn(QWidget* body) {
    // The scroll area takes ownership of the body, which should already have its layout when it is
    // handed over. The height limit keeps the button row below in view when the text is long.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    scroll->setMaximumHeight(420);
    return scroll;
}

// Shared frame of the dialogs that only inform. The arguments are taken by value because the
// coroutine suspends while the dialog is open, and references to the caller's temporaries could
// dangle by then. A null context ends it at once with no dialog.
QCoro::Task<void> rnsdShowInformation(QWidget* context, QString key, QString title, double width,
                                  std::function<void(QVBoxLayout*, QWidget*)> fill) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    const std::function<QWidget*(app::AppPanel&)> content = [fill, key](app::AppPanel& panel) -> QWidget* {
        auto* root = new QWidget;
        root->setObjectName(key);
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(12);
        // The caller adds its rows after the layout is attached and before the body goes into the
        // scroll area.
        fill(rows, body);
        column->addWidget(rnsdScrollingColumn(body));
        auto* foot = new QHBoxLayout;
        foot->addStretch();
        QPushButton* close = rnsdButton(rhythmSummaryText(u"关闭"_qs, u"Close"_qs), u"rhythm-summary-close"_qs, root);
        app::AppPanel* handle = &panel;
        // The value is of no consequence here, since the awaited answer is dropped below.
        QObject::connect(close, &QPushButton::clicked, root, [handle] { handle->close(true); });
        foot->addWidget(close);
        column->addLayout(foot);
        return root;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppPanel::open(owner.data(), rnsdDialogOptions(key, title, width, true), content);
    co_await shown;
}

// The sheet's body: counts, the override switch, blocks and warnings, the
// estimate, the plan and the buttons the report allows.
class RhythmSummaryPreflightView final : public QWidget {
public:
    // Builds the parts from top to bottom, leaving out those the report has nothing for. The three
    // buttons and the hint are created regardless and only shown or hidden, so refreshButtons()
    // can rely on them once the constructor has finished.
    RhythmSummaryPreflightView(RhythmNodeAnalysisPreflight report, app::AppPanel& panel) : report_(std::move(report)), panel_(panel) {
        setObjectName(u"rhythm-node-summary-preflight"_qs);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        column->addWidget(rnsdTextLabel(rhythmSummaryText(u"目标层级："_qs, u"Target level: "_qs) +
                                        rhythmSummaryLevelText(report_.level),
                                    u"titleMedium"_qs, this, u"rhythm-summary-level"_qs));
        // Each status is counted from the report's children, while the total is simply the size of
        // that list.
        const auto count = [this](Status status) { return QString::number(report_.countChildren(status)); };
        const QString n = QString::number(report_.children.size());
        column->addWidget(rnsdTextLabel(
            rhythmSummaryText(u"下级 "_qs + n + u" 个：就绪 "_qs + count(Status::ready) + u"，计划 "_qs +
                                  count(Status::planned) + u"，过期 "_qs + count(Status::stale) + u"，缺失 "_qs +
                                  count(Status::missing) + u"，阻塞 "_qs + count(Status::blocked) + u"。"_qs,
                              n + u" children: "_qs + count(Status::ready) + u" ready, "_qs + count(Status::planned) +
                                  u" planned, "_qs + count(Status::stale) + u" stale, "_qs + count(Status::missing) +
                                  u" missing, "_qs + count(Status::blocked) + u" blocked."_qs),
            u"bodyMedium"_qs, this, u"rhythm-summary-counts"_qs));
        // The switch exists only when the target holds an author's summary. For other targets
        // override_ stays null and overriding() answers false.
        if (report_.targetIsManual) {
            auto* row = new QHBoxLayout;
            auto* texts = new QVBoxLayout;
            texts->addWidget(rnsdTextLabel(rhythmSummaryText(u"覆盖人工概要"_qs, u"Overwrite author summary"_qs),
                                       u"bodyMedium"_qs, this));
            texts->addWidget(rnsdTextLabel(rhythmSummaryText(u"开启后本次 AI 总结会替换当前人工概要。"_qs,
                                                         u"The AI summary will replace the current author summary."_qs),
                                       u"bodySmall"_qs, this));
            row->addLayout(texts, 1);
            override_ = new controls::Switch(this);
            override_->setObjectName(u"rhythm-summary-override"_qs);
            override_->setAccessibleName(rhythmSummaryText(u"覆盖人工概要"_qs, u"Overwrite author summary"_qs));
            // Flipping the switch can change which buttons are allowed, so they are worked out
            // again each time.
            connect(override_, &QAbstractButton::toggled, this, [this] { refreshButtons(); });
            row->addWidget(override_, 0, Qt::AlignVCenter);
            column->addLayout(row);
        }
        // The last flag but one selects the look: hard blocks are error-coloured, warnings
        // neutral. Neither list is created when empty, so no fallback text is needed.
        if (!report_.hardBlocks.isEmpty()) column->addWidget(new RhythmSummaryBlockList(report_.hardBlocks, {}, true, this));
        if (!report_.warnings.isEmpty()) column->addWidget(new RhythmSummaryBlockList(report_.warnings, {}, false, this));
        // With 3 calls and a cost of 0.5 the English line reads "Estimated 3 model calls;
        // reference cost 0.50". An absent cost drops the second half, and zero calls drop the
        // whole line.
        if (report_.estimatedCalls > 0) {
            const QString calls = QString::number(report_.estimatedCalls);
            QString estimate = rhythmSummaryText(u"预计 "_qs + calls + u" 次模型调用"_qs, u"Estimated "_qs + calls + u" model calls"_qs);
            if (report_.estimatedCost) {
                estimate += rhythmSummaryText(u"，参考消耗 "_qs, u"; reference cost "_qs) +
                            formatRhythmSummaryCost(*report_.estimatedCost);
            }
            column->addWidget(rnsdTextLabel(estimate, u"bodySmall"_qs, this, u"rhythm-summary-estimate"_qs));
        }
        if (!report_.completePlanTitles.isEmpty()) {
            column->addWidget(rnsdTextLabel(rhythmSummaryText(u"将先补齐以下下级："_qs, u"Will complete these children first:"_qs),
                                        u"titleMedium"_qs, this));
            column->addWidget(
                rnsdTextLabel(report_.completePlanTitles.join(l10n::AppLanguage::listSeparator()),
                              u"bodyMedium"_qs, this, u"rhythm-summary-plan"_qs));
        }
        hint_ = rnsdTextLabel(rhythmSummaryText(u"请先处理上面的阻断项。"_qs, u"Resolve the blockers above first."_qs),
                          u"bodySmall"_qs, this, u"rhythm-summary-resolve-hint"_qs);
        // The palette is copied, changed and set back, because palette() gives read-only access.
        QPalette hintPalette = hint_->palette();
        hintPalette.setColor(QPalette::WindowText, rnsdErrorColor());
        hint_->setPalette(hintPalette);
        column->addWidget(hint_);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        QPushButton* cancel = rnsdButton(rhythmSummaryText(u"取消"_qs, u"Cancel"_qs), u"rhythm-summary-cancel"_qs, this, true);
        // Closes without a decision map, which showRhythmNodeSummaryPreflightSheet reports as no
        // decision.
        connect(cancel, &QPushButton::clicked, this, [this] { panel_.close(); });
        complete_ = rnsdButton(rhythmSummaryText(u"补齐下级后总结"_qs, u"Complete children, then summarize"_qs),
                           u"rhythm-summary-complete"_qs, this);
        complete_->setProperty("appButton", u"outlined"_qs);
        connect(complete_, &QPushButton::clicked, this, [this] { decide(true); });
        start_ = rnsdButton(rhythmSummaryText(u"开始总结"_qs, u"Start summarizing"_qs), u"rhythm-summary-start"_qs, this);
        connect(start_, &QPushButton::clicked, this, [this] { decide(false); });
        buttons->addWidget(cancel);
        buttons->addWidget(complete_);
        buttons->addWidget(start_);
        column->addLayout(buttons);
        column->addStretch();
        // Must come after the hint and both action buttons exist, as it dereferences all three.
        refreshButtons();
    }

private:
    bool overriding() const { return override_ != nullptr && override_->isChecked(); }
    // Completing the children needs the override whenever the target is manual. Starting directly
    // is allowed by canRunDirectly alone, or by the override together with its own permission. For
    // a manual target with canRunDirectly false and the other two permissions true, both buttons
    // are hidden and the hint shows while the switch is off; turning it on shows both buttons and
    // hides the hint.
    void refreshButtons() {
        const bool canComplete = report_.canCompleteDescendants && (!report_.targetIsManual || overriding());
        const bool canStart = report_.canRunDirectly ||
                              (report_.targetIsManual && overriding() && report_.canRunDirectlyAfterManualOverride);
        complete_->setVisible(canComplete);
        start_->setVisible(canStart);
        hint_->setVisible(!canComplete && !canStart);
    }
    // The two keys must match those read back in showRhythmNodeSummaryPreflightSheet; a renamed
    // key would silently read as false there.
    void decide(bool completeDescendants) {
        panel_.close(QVariantMap{{u"complete"_qs, completeDescendants}, {u"overwrite"_qs, overriding()}});
    }

    RhythmNodeAnalysisPreflight report_;
    app::AppPanel& panel_;
    // Null unless the target is manual, so go through overriding() to read it.
    controls::Switch* override_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* complete_ = nullptr;
    QPushButton* start_ = nullptr;
};

}  // namespace

// The language is read at the moment of the call, so widgets already built keep their wording if
// it changes later. Both strings are built by the caller before one is picked.
QString rhythmSummaryText(const QString& chinese, const QString& english) {
    return l10n::AppLanguage::isChinese() ? chinese : english;
}

// Only an exact zero loses its decimals: 0 gives "0", 1.5 gives "1.50", and a small cost such as
// 0.004 gives "0.00".
QString formatRhythmSummaryCost(double cost) {
    return cost == 0 ? u"0"_qs : QString::number(cost, 'f', 2);
}

// There is no default case, so a compiler can warn when a new level lacks a name. A value outside
// the enum yields an empty string.
QString rhythmSummaryLevelText(RhythmNodeAnalysisLevel level) {
    switch (level) {
    case RhythmNodeAnalysisLevel::book:
        return rhythmSummaryText(u"全书"_qs, u"Book"_qs);
    case RhythmNodeAnalysisLevel::stage:
        return rhythmSummaryText(u"大节奏"_qs, u"Major rhythm"_qs);
    case RhythmNodeAnalysisLevel::beat:
        return rhythmSummaryText(u"小节奏"_qs, u"Minor rhythm"_qs);
    }
    return {};
}

// Whether the list is empty is fixed at construction. An empty list becomes one plain line with
// emptyText, without margins and, through empty_, without a painted box. The error flag picks both
// the colours and the object name.
RhythmSummaryBlockList::RhythmSummaryBlockList(const QStringList& texts, const QString& emptyText, bool error,
                                               QWidget* parent)
    : QFrame(parent), error_(error), empty_(texts.isEmpty()) {
    setObjectName(error ? u"rhythm-summary-blocks"_qs : u"rhythm-summary-notes"_qs);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(6);
    if (empty_) {
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(rnsdTextLabel(emptyText, u"bodySmall"_qs, this));
        return;
    }
    column->setContentsMargins(14, 10, 14, 10);
    for (const QString& text : texts) {
        QLabel* line = rnsdTextLabel(u"• "_qs + text, u"bodySmall"_qs, this);
        if (error_) {
            QPalette colours = line->palette();
            colours.setColor(QPalette::WindowText, rnsdErrorColor());
            line->setPalette(colours);
        }
        column->addWidget(line);
    }
}

// The empty state skips the box so that its single line reads as ordinary text.
void RhythmSummaryBlockList::paintEvent(QPaintEvent* event) {
    if (!empty_) rnsdPaintRoundedBox(this, error_);
    QFrame::paintEvent(event);
}

// Returns a decision only when the author pressed one of the two action buttons; a null context, a
// dismissal and Cancel all give nothing.
QCoro::Task<std::optional<RhythmNodeSummaryDecision>> showRhythmNodeSummaryPreflightSheet(
    QWidget* context, RhythmNodeAnalysisPreflight report) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    // The same fraction is set as least and greatest height, so the sheet keeps one size however
    // long the report is, and its content scrolls instead.
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = rhythmSummaryText(u"向上总结「"_qs + report.title + u"」"_qs, u"Summarize \""_qs + report.title + u"\""_qs);
    config.maxWidth = 640;
    // The drag handle and dragging go together and are offered on phones only.
    config.showDragHandle = surface.isPhone();
    config.enableDrag = surface.isPhone();
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = u"rhythm-node-summary-preflight-sheet"_qs;
    // The report is copied into the callback and again into the view, so neither depends on this
    // coroutine's parameter.
    const app::AppPanelContent content = [report](app::AppPanel& panel) -> QWidget* {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(new RhythmSummaryPreflightView(report, panel));
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    const std::optional<QVariant> answer = co_await shown;
    // The type check comes before the conversion, since toMap() on another type would give an
    // empty map that looks like two refusals. A map with complete true and overwrite false becomes
    // {true, false}, in the order of the struct's fields.
    if (!answer || answer->typeId() != QMetaType::QVariantMap) co_return std::nullopt;
    const QVariantMap decision = answer->toMap();
    co_return RhythmNodeSummaryDecision{decision.value(u"complete"_qs).toBool(), decision.value(u"overwrite"_qs).toBool()};
}

// Starts with the preparing line alone; the first show() swaps it for the bar and the texts. The
// state is shared with the dialog that owns this view.
RhythmNodeSummaryProgressView::RhythmNodeSummaryProgressView(std::shared_ptr<State> state, QWidget* parent)
    : QWidget(parent), state_(std::move(state)) {
    setObjectName(u"rhythm-node-summary-progress"_qs);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    preparing_ = rnsdTextLabel(rhythmSummaryText(u"准备开始总结…"_qs, u"Preparing…"_qs), u"bodyMedium"_qs, this,
                           u"rhythm-summary-preparing"_qs);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setMaximumHeight(6);
    line_ = rnsdTextLabel({}, u"titleMedium"_qs, this, u"rhythm-summary-progress-line"_qs);
    message_ = rnsdTextLabel({}, u"bodyMedium"_qs, this, u"rhythm-summary-progress-message"_qs);
    usage_ = rnsdTextLabel({}, u"bodySmall"_qs, this, u"rhythm-summary-progress-usage"_qs);
    for (QWidget* part : std::initializer_list<QWidget*>{preparing_, bar_, line_, message_, usage_}) column->addWidget(part);
    // Hidden widgets take no room in the layout, so the dialog starts small.
    for (QWidget* part : std::initializer_list<QWidget*>{bar_, line_, message_, usage_}) part->hide();
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    QPushButton* cancel =
        rnsdButton(rhythmSummaryText(u"取消"_qs, u"Cancel"_qs), u"rhythm-summary-progress-cancel"_qs, this, true);
    // Both flags are set before the panel closes, so code that resumes on the closing already sees
    // the cancel. Clearing open also keeps RhythmNodeSummaryProgressDialog::close() from closing
    // the panel a second time.
    connect(cancel, &QPushButton::clicked, this, [this] {
        state_->cancelled = true;
        state_->open = false;
        if (state_->panel != nullptr) state_->panel->close();
    });
    foot->addWidget(cancel);
    column->addLayout(foot);
    setFixedWidth(380);
}

void RhythmNodeSummaryProgressView::show(const RhythmNodeAnalysisProgress& progress) {
    preparing_->hide();
    for (QWidget* part : std::initializer_list<QWidget*>{bar_, line_, message_, usage_}) part->show();
    // A range of 0 to 0 turns QProgressBar into a busy indicator, and this also avoids dividing by
    // zero.
    if (progress.total <= 0) {
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, 1000);
        // Progress is scaled to thousandths: index 3 of 8 gives 375. The clamp keeps an index
        // beyond the total at 1000, while the text line below shows the numbers as they came.
        bar_->setValue(std::clamp(int(1000.0 * progress.index / progress.total), 0, 1000));
    }
    // Index 3 of 8 on a beat titled "Storm" reads "Minor rhythm 3/8 · Storm" in English.
    line_->setText(rhythmSummaryLevelText(progress.level) + u' ' + QString::number(progress.index) + u'/' +
                   QString::number(progress.total) + u" · "_qs + progress.title);
    message_->setText(progress.message);
    const QString calls = QString::number(progress.calls);
    const QString cost = formatRhythmSummaryCost(progress.cost);
    usage_->setText(rhythmSummaryText(u"调用 "_qs + calls + u" 次，消耗 "_qs + cost, calls + u" calls, "_qs + cost + u" used"_qs));
}

// The content callback holds a shared copy of the state but only a plain pointer to view_, so this
// object must stay at its address until the panel has built its content.
RhythmNodeSummaryProgressDialog::RhythmNodeSummaryProgressDialog(QWidget* context) {
    const std::shared_ptr<RhythmNodeSummaryProgressView::State> state = state_;
    QPointer<RhythmNodeSummaryProgressView>* view = &view_;
    const std::function<QWidget*(app::AppPanel&)> content = [state, view](app::AppPanel& panel) -> QWidget* {
        // Set before the view exists, because the Cancel button needs the panel to close it.
        state->panel = &panel;
        auto* built = new RhythmNodeSummaryProgressView(state);
        *view = built;
        return built;
    };
    app::AppPanelOptions options = rnsdDialogOptions(u"rhythm-node-summary-progress-dialog"_qs,
                                                 rhythmSummaryText(u"正在向上总结"_qs, u"Summarizing upward"_qs), 428, false);
    // The outside click is already refused by the options, and Escape is refused here, so a stray
    // key cannot hide a run that is still working.
    options.escapeDismisses = false;
    // The task is kept and not awaited, so the caller can go on with the run while the dialog is
    // open; close() awaits it later.
    shown_.emplace(app::AppPanel::open(context, std::move(options), content));
}

// Progress that arrives before the view is built or after it is gone is dropped, as the guarded
// pointer is null then.
void RhythmNodeSummaryProgressDialog::show(const RhythmNodeAnalysisProgress& progress) {
    if (!view_.isNull()) view_->show(progress);
}

// The panel pointer is never cleared, so it is used only while the dialog counts as open and the
// view still lives. After a cancel this part is skipped, but the wait below still happens, so the
// caller resumes only once the dialog's task has ended.
QCoro::Task<void> RhythmNodeSummaryProgressDialog::close() {
    if (state_->open && state_->panel != nullptr && !view_.isNull()) {
        state_->open = false;
        state_->panel->close();
    }
    if (shown_) co_await std::move(*shown_);
    // Drops the task that was moved from, so a second call has nothing left to await and returns.
    shown_.reset();
}

// The answer is true only when the author chose to undo the run; the undoing itself is left to the
// caller. A null context gives false without a dialog.
QCoro::Task<bool> showRhythmNodeSummaryResultDialog(QWidget* context, RhythmNodeAnalysisOutcome outcome, bool canUndo) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return false;
    // The title follows whether the target itself was written, which can fail even when some of
    // its children were.
    const QString title = outcome.targetWritten ? rhythmSummaryText(u"总结完成"_qs, u"Summarization complete"_qs)
                                                : rhythmSummaryText(u"目标节点未写入"_qs, u"Target summary not updated"_qs);
    const std::function<QWidget*(app::AppPanel&)> content = [outcome, canUndo](app::AppPanel& panel) -> QWidget* {
        auto* root = new QWidget;
        root->setObjectName(u"rhythm-node-summary-result"_qs);
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(12);
        rows->addWidget(rnsdTextLabel(rhythmSummaryText(u"新概要"_qs, u"New summary"_qs), u"titleMedium"_qs, body));
        auto* boxed = new RhythmSummaryRoundedBox(body);
        auto* boxedColumn = new QVBoxLayout(boxed);
        boxedColumn->setContentsMargins(14, 10, 14, 10);
        QLabel* summary = rnsdTextLabel(outcome.targetSummary, u"bodyMedium"_qs, boxed, u"rhythm-summary-new"_qs);
        // Lets the author select and copy the new summary by mouse or keyboard.
        summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        boxedColumn->addWidget(summary);
        rows->addWidget(boxed);
        const QString written = QString::number(outcome.written);
        const QString skipped = QString::number(outcome.skipped);
        const QString failed = QString::number(outcome.failed);
        const QString calls = QString::number(outcome.calls);
        const QString cost = formatRhythmSummaryCost(outcome.cost);
        rows->addWidget(rnsdTextLabel(
            rhythmSummaryText(u"写入 "_qs + written + u"，跳过 "_qs + skipped + u"，失败 "_qs + failed + u"；调用 "_qs +
                                  calls + u" 次，消耗 "_qs + cost + u"。"_qs,
                              written + u" written, "_qs + skipped + u" skipped, "_qs + failed + u" failed; "_qs + calls +
                                  u" calls, "_qs + cost + u" used."_qs),
            u"bodySmall"_qs, body, u"rhythm-summary-counts"_qs));
        // Warnings come first, then failures, both in the neutral look; either list is left out
        // when empty.
        if (!outcome.warnings.isEmpty()) rows->addWidget(new RhythmSummaryBlockList(outcome.warnings, {}, false, body));
        if (!outcome.failures.isEmpty()) rows->addWidget(new RhythmSummaryBlockList(outcome.failures, {}, false, body));
        column->addWidget(rnsdScrollingColumn(body));
        auto* foot = new QHBoxLayout;
        foot->addStretch();
        app::AppPanel* handle = &panel;
        // Undo needs both the caller's permission and at least one written summary. With canUndo
        // true but written 0, only Done is offered.
        if (canUndo && outcome.written > 0) {
            QPushButton* undo = rnsdButton(rhythmSummaryText(u"撤销本次总结"_qs, u"Undo this run"_qs), u"rhythm-summary-undo"_qs, root, true);
            QObject::connect(undo, &QPushButton::clicked, root, [handle] { handle->close(true); });
            foot->addWidget(undo);
        }
        QPushButton* done = rnsdButton(rhythmSummaryText(u"完成"_qs, u"Done"_qs), u"rhythm-summary-done"_qs, root);
        QObject::connect(done, &QPushButton::clicked, root, [handle] { handle->close(false); });
        foot->addWidget(done);
        column->addLayout(foot);
        return root;
    };
    // An outside click does not dismiss this dialog, unlike the informational ones.
    QCoro::Task<std::optional<QVariant>> shown = app::AppPanel::open(
        owner.data(), rnsdDialogOptions(u"rhythm-node-summary-result-dialog"_qs, title, 508, false), content);
    const std::optional<QVariant> answer = co_await shown;
    // A panel that closes without an answer counts as no undo.
    co_return answer && answer->toBool();
}

// Only the hard blocks are taken from the report. If there are none, the list shows its fallback
// line about missing material, so the dialog is not left blank. The blocks are neutral here, while
// the preflight sheet shows the same list in the error colour.
QCoro::Task<void> showRhythmNodeSummaryBlockedDialog(QWidget* context, RhythmNodeAnalysisPreflight report) {
    const QStringList blocks = report.hardBlocks;
    QCoro::Task<void> shown = rnsdShowInformation(
        context, u"rhythm-node-summary-blocked"_qs, rhythmSummaryText(u"暂时无法总结"_qs, u"Cannot summarize yet"_qs), 468,
        [blocks](QVBoxLayout* rows, QWidget* body) {
            rows->addWidget(new RhythmSummaryBlockList(
                blocks, rhythmSummaryText(u"当前节点缺少可用素材"_qs, u"This node has no usable material"_qs), false, body));
        });
    co_await shown;
}

// Reports just the skipped and failed counts, followed by the failure texts if there are any; 2
// skipped and 1 failed reads "2 skipped, 1 failed." in English.
QCoro::Task<void> showRhythmNodeSummaryNoWritesDialog(QWidget* context, RhythmNodeAnalysisOutcome outcome) {
    QCoro::Task<void> shown = rnsdShowInformation(
        context, u"rhythm-node-summary-no-writes"_qs, rhythmSummaryText(u"没有写入概要"_qs, u"No summary written"_qs), 468,
        [outcome](QVBoxLayout* rows, QWidget* body) {
            const QString skipped = QString::number(outcome.skipped);
            const QString failed = QString::number(outcome.failed);
            rows->addWidget(rnsdTextLabel(rhythmSummaryText(u"跳过 "_qs + skipped + u" 个节点，失败 "_qs + failed + u" 个。"_qs,
                                                        skipped + u" skipped, "_qs + failed + u" failed."_qs),
                                      u"bodyMedium"_qs, body, u"rhythm-summary-counts"_qs));
            if (!outcome.failures.isEmpty()) rows->addWidget(new RhythmSummaryBlockList(outcome.failures, {}, false, body));
        });
    co_await shown;
}

// The description is shown as the caller worded it, with no translation or fallback, so an empty
// one leaves only the title and the Close button.
QCoro::Task<void> showRhythmNodeSummaryErrorDialog(QWidget* context, QString description) {
    QCoro::Task<void> shown = rnsdShowInformation(
        context, u"rhythm-node-summary-error"_qs, rhythmSummaryText(u"总结失败"_qs, u"Summarization failed"_qs), 468,
        [description](QVBoxLayout* rows, QWidget* body) {
            rows->addWidget(rnsdTextLabel(description, u"bodyMedium"_qs, body, u"rhythm-summary-error-text"_qs));
        });
    co_await shown;
}

}  // namespace quillory::ai

#include "moc_rhythm_node_summary_dialogs.cpp"
