/*
 * Shows one rhythm node in a sheet and runs the actions on it: generate, edit, summarize and, for
 * a beat, saving its chapter range. The sheet works on its own copies of node, path, status and
 * range; a successful summary or edit changes those copies and rebuilds the body from them. Each
 * action is a coroutine that raises a flag, awaits a callback and touches members again only after
 * a QPointer shows that the sheet still exists. busy_ and savingEdit_ block generate, edit and
 * summarize together, while savingRange_ guards the range alone. settled is emitted when an action
 * has run its callback and the flags are down again.
 */
#include "features/story/presentation/rhythm_node_reader_sheet.h"

#include "core/uncaught_failure.h"
#include "features/story/presentation/rhythm_beat_range_editor.h"
#include "features/story/presentation/rhythm_node_edit_sheet.h"
#include "features/story/presentation/rhythm_node_reader_body.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_box.h"
#include "shell/app_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace quillory::story {
namespace {

constexpr int kStatusChipHeight = 30;
constexpr int kStatusIconSide = 16;
constexpr int kActionButtonHeight = 44;
const QString kReaderTag = QStringLiteral("rhythm-node-reader");

// The chip takes its painted text, its width and its accessible name from here, so the three
// agree.
QString statusText(RhythmNodeDetailStatus status) {
    switch (status) {
        case RhythmNodeDetailStatus::missing:
            return l10n::textOr(QStringLiteral("rhythmTree.detail.status.missing"),
                                {QStringLiteral("No summary yet"), QStringLiteral("尚未生成概要")});
        case RhythmNodeDetailStatus::planned:
            return l10n::textOr(QStringLiteral("rhythmTree.detail.status.planned"),
                                {QStringLiteral("Planned top-down"), QStringLiteral("自上而下计划")});
        case RhythmNodeDetailStatus::derivedFresh:
            return l10n::textOr(QStringLiteral("rhythmTree.detail.status.derivedFresh"),
                                {QStringLiteral("Summarized from children"), QStringLiteral("已由下级总结")});
        case RhythmNodeDetailStatus::derivedStale:
            return l10n::textOr(QStringLiteral("rhythmTree.detail.status.derivedStale"),
                                {QStringLiteral("Children changed"), QStringLiteral("下级已变化")});
        case RhythmNodeDetailStatus::manualLocked:
            return l10n::textOr(QStringLiteral("rhythmTree.detail.status.manualLocked"),
                                {QStringLiteral("Written by author"), QStringLiteral("人工撰写")});
        case RhythmNodeDetailStatus::blocked:
            return l10n::textOr(QStringLiteral("rhythmTree.detail.status.blocked"),
                                {QStringLiteral("Unavailable"), QStringLiteral("暂不可操作")});
    }
    return {};
}

// Background and foreground belong together as a pair, with the icon drawn in the foreground
// colour.
struct StatusTone {
    QColor background;
    QColor foreground;
    appearance::AppIconRole icon;
};

// Called at each paint, so the colours are read afresh from the scheme. derivedStale and blocked
// share their colours, and the icon and the text tell them apart.
StatusTone statusTone(RhythmNodeDetailStatus status) {
    const appearance::AppColorScheme& s = cards::cardTheme().scheme();
    switch (status) {
        case RhythmNodeDetailStatus::missing:
            return {s.surfaceContainerHigh, s.onSurfaceVariant, appearance::AppIconRole::radioUnchecked};
        case RhythmNodeDetailStatus::planned:
            return {s.tertiaryContainer, s.onTertiaryContainer, appearance::AppIconRole::autoAwesome};
        case RhythmNodeDetailStatus::derivedFresh:
            return {s.primaryContainer, s.onPrimaryContainer, appearance::AppIconRole::check};
        case RhythmNodeDetailStatus::derivedStale:
            return {appearance::withAlpha(s.error, 0.14), s.error, appearance::AppIconRole::update};
        case RhythmNodeDetailStatus::manualLocked:
            return {s.secondaryContainer, s.onSecondaryContainer, appearance::AppIconRole::lock};
        case RhythmNodeDetailStatus::blocked:
            return {appearance::withAlpha(s.error, 0.14), s.error, appearance::AppIconRole::block};
    }
    return {};
}

// The status strip's one chip: a tinted pill with the tone's icon and the status, elided.
class ReaderStatusChip final : public QWidget {
public:
    explicit ReaderStatusChip(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("rhythm-detail-status"));
        setFixedHeight(kStatusChipHeight);
        // Maximum lets the chip shrink below its hint but not grow beyond it, so the pill stays as
        // wide as its text on a broad sheet.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    void setStatus(RhythmNodeDetailStatus status) {
        status_ = status;
        setAccessibleName(statusText(status));
        // Another status has another text width, so the layout has to ask for the size hint again;
        // update() then repaints even if the size stays the same.
        updateGeometry();
        update();
    }
    QString text() const { return statusText(status_); }

    // The fixed parts take 46 pixels: 12 before the icon, 16 for it, 6 after it and 12 at the
    // right end. The hint adds 52, so a text 100 wide gets a chip of 152 and 106 pixels to draw
    // in.
    QSize sizeHint() const override {
        // A little slack: measured advances round down.
        return {fontMetrics().horizontalAdvance(text()) + kStatusIconSide + 36, kStatusChipHeight};
    }
    // At this width of 56 the text has 10 pixels left and is elided.
    QSize minimumSizeHint() const override { return {kStatusIconSide + 40, kStatusChipHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const StatusTone tone = statusTone(status_);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tone.background);
        // A radius of half the height rounds the ends into full half circles.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        const int iconTop = (height() - kStatusIconSide) / 2;
        appearance::AppIcon::icon(tone.icon, tone.foreground, kStatusIconSide)
            .paint(&painter, QRect(12, iconTop, kStatusIconSide, kStatusIconSide));
        painter.setPen(tone.foreground);
        // Starts at 34, after the icon and its gap, and ends 12 before the right edge. The numbers
        // have to agree with sizeHint, or text that should fit is elided.
        const QRect textBox(12 + kStatusIconSide + 6, 0, width() - kStatusIconSide - 30, height());
        painter.setFont(font());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
    }

private:
    RhythmNodeDetailStatus status_ = RhythmNodeDetailStatus::missing;
};

// The button has no parent until the action bar's layout adopts it.
QPushButton* actionButton(const QString& name, const QString& text, const QString& tooltip, bool outlined) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setMinimumHeight(kActionButtonHeight);
    // Ignoring the width hint lets the equal stretch factors give the buttons equal widths,
    // however long their texts are.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (outlined) button->setProperty("appButton", QStringLiteral("outlined"));
    return button;
}

QString failureText(const std::exception& error) { return l10n::ErrorText(error).text(); }

}  // namespace

// Fills in the node, its path and its parent and leaves the other inputs at their defaults. The
// steps are copied out of the outline, so the inputs do not point into it.
RhythmNodeReaderInputs RhythmNodeReaderInputs::plainReader(const RhythmTreeOutline& outline,
                                                           const RhythmTreeOutlineNode& node) {
    RhythmNodeReaderInputs inputs;
    inputs.node = node;
    const std::vector<const RhythmTreeOutlineNode*> path = outline.pathTo(node.id());
    for (const RhythmTreeOutlineNode* step : path) inputs.path.push_back(*step);
    // With a path of three steps the parent is the one at index 1. A path of one step or none has
    // no such step, and the outline's root stands in.
    inputs.parent = path.size() >= 2 ? *path[path.size() - 2] : outline.root();
    return inputs;
}

// node_, path_ and the range start as copies of the inputs and change with the actions, while
// inputs_.node stays as it was given.
RhythmNodeReaderSheet::RhythmNodeReaderSheet(RhythmNodeReaderInputs inputs, std::function<void()> close,
                                             QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      close_(std::move(close)),
      node_(inputs_.node),
      path_(inputs_.path),
      rangeStart_(inputs_.node.startChapter),
      rangeEnd_(inputs_.node.endChapter) {
    setObjectName(QStringLiteral("rhythm-node-reader-sheet"));
    if (inputs_.actions) status_ = inputs_.actions->status.status;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Without actions there is no status to show, so no chip is made and refreshStatus does
    // nothing.
    if (inputs_.actions) {
        auto* chip = new ReaderStatusChip(this);
        statusChip_ = chip;
        column->addWidget(chip, 0, Qt::AlignLeft);
    }
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("rhythm-reader-content"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);
    // Range editing needs both a beat and a callback to store the range; otherwise rangeEditor_
    // stays null and refreshRangeEditor returns at once.
    if (node_.level == RhythmTreeOutlineLevel::beat && inputs_.onSaveRange) {
        rangeEditor_ = new RhythmBeatRangeEditor(node_, inputs_.parent);
        connect(rangeEditor_, &RhythmBeatRangeEditor::rangeMoved, this, [this](int start, int end) {
            rangeStart_ = start;
            rangeEnd_ = end;
            // An error refers to the range that was refused, so moving the range clears it.
            rangeError_.clear();
            refreshRangeEditor();
        });
        connect(rangeEditor_, &RhythmBeatRangeEditor::saveRequested, this,
                [this] { spawnReported(submitRange(), kReaderTag); });
    }
    // Comes after the scroll area and the range editor are made, since it places the one inside
    // the other.
    rebuildBody();

    // Used within the constructor only, because setActions may replace the value it points to. The
    // buttons are decided here once; later actions change what a click does, not which buttons
    // exist.
    const RhythmNodeDetailActions* actions = inputs_.actions ? &*inputs_.actions : nullptr;
    if (actions != nullptr && actions->offersGenerate()) {
        generate_ = actionButton(QStringLiteral("rhythm-detail-generate"),
                                 l10n::textOr(QStringLiteral("rhythmTree.detail.generate"),
                                              {QStringLiteral("Generate"), QStringLiteral("向下生成")}),
                                 l10n::textOr(QStringLiteral("rhythmTree.detail.generateTooltip"),
                                              {QStringLiteral("Generate the next level from this node"),
                                               QStringLiteral("根据本节点概要生成下一级内容")}),
                                 true);
        connect(generate_, &QPushButton::clicked, this, [this] { spawnReported(generate(), kReaderTag); });
    }
    // Editing depends on its own flag and callback, so the button can appear without any detail
    // actions.
    if (inputs_.canEdit && inputs_.onSaveEdit) {
        const QString label =
            l10n::textOr(QStringLiteral("rhythmTree.detail.edit"), {QStringLiteral("Edit"), QStringLiteral("编辑")});
        edit_ = actionButton(QStringLiteral("rhythm-detail-edit"), label, label, false);
        connect(edit_, &QPushButton::clicked, this, [this] { spawnReported(openEditSheet(), kReaderTag); });
    }
    if (actions != nullptr && actions->summarize) {
        summarize_ = actionButton(QStringLiteral("rhythm-detail-summarize"),
                                  l10n::textOr(QStringLiteral("rhythmTree.detail.summarize"),
                                               {QStringLiteral("Summarize"), QStringLiteral("向上总结")}),
                                  l10n::textOr(QStringLiteral("rhythmTree.detail.summarizeTooltip"),
                                               {QStringLiteral("Summarize this node from its children"),
                                                QStringLiteral("根据下级内容总结本节点")}),
                                  true);
        connect(summarize_, &QPushButton::clicked, this, [this] { spawnReported(summarize(), kReaderTag); });
    }
    // Without any button the divider and the bar are left out.
    if (generate_ != nullptr || edit_ != nullptr || summarize_ != nullptr) {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        auto* divider = new panels::PanelBox(0, scheme.outlineVariant, scheme.outlineVariant, this);
        divider->setFixedHeight(1);
        divider->setObjectName(QStringLiteral("rhythm-detail-divider"));
        column->addWidget(divider);
        auto* bar = new QHBoxLayout;
        bar->setObjectName(QStringLiteral("rhythm-detail-action-bar"));
        bar->setSpacing(8);
        for (QPushButton* button : {generate_, edit_, summarize_}) {
            if (button != nullptr) bar->addWidget(button, 1);
        }
        column->addLayout(bar);
    }
    refreshStatus();
    refreshButtons();
    refreshRangeEditor();
}

RhythmNodeReaderSheet::~RhythmNodeReaderSheet() = default;

// The new actions are stored even while an action runs, but the status on display then stays, so
// that it does not change under the running call. An action in progress keeps the copy it took at
// its start, and the next click uses the new set.
void RhythmNodeReaderSheet::setActions(std::optional<RhythmNodeDetailActions> actions) {
    inputs_.actions = std::move(actions);
    if (!busy_ && inputs_.actions) {
        status_ = inputs_.actions->status.status;
        refreshStatus();
    }
}

// Builds from node_ and path_, so both must be up to date before the call. The range editor is
// detached first because deleting the old body would otherwise delete it too.
void RhythmNodeReaderSheet::rebuildBody() {
    // The range editor keeps its state across bodies.
    if (rangeEditor_ != nullptr) rangeEditor_->setParent(nullptr);
    // Taken out first: the scroll area would delete it at once, under a running handler.
    if (QWidget* previous = scroll_->takeWidget()) previous->deleteLater();
    body_ = buildRhythmNodeReaderBody(node_, path_, rangeEditor_);
    body_->setAutoFillBackground(false);
    scroll_->setWidget(body_);
}

void RhythmNodeReaderSheet::refreshStatus() {
    // The cast holds because the constructor assigns nothing but a ReaderStatusChip to this
    // member.
    if (statusChip_ != nullptr) static_cast<ReaderStatusChip*>(statusChip_)->setStatus(status_);
}

void RhythmNodeReaderSheet::refreshButtons() {
    // A range being saved does not count here, so the action buttons stay usable meanwhile.
    const bool enabled = !busy_ && !savingEdit_;
    for (QPushButton* button : {generate_, edit_, summarize_}) {
        if (button != nullptr) button->setEnabled(enabled);
    }
}

// Compares with the node's own range: for a beat from 3 to 9, moving the end to 8 makes it dirty,
// and moving it back to 9 undoes that.
bool RhythmNodeReaderSheet::rangeDirty() const {
    return rangeStart_ != node_.startChapter || rangeEnd_ != node_.endChapter;
}

// Passes range, save state and error on together, so code that changes any of them calls this
// afterwards.
void RhythmNodeReaderSheet::refreshRangeEditor() {
    if (rangeEditor_ == nullptr) return;
    rangeEditor_->setRange(rangeStart_, rangeEnd_);
    rangeEditor_->setSaveState(rangeDirty(), savingRange_);
    rangeEditor_->setError(rangeError_);
}

// path_ holds copies, so a changed title would remain old in the breadcrumb unless the matching
// step is replaced as well.
void RhythmNodeReaderSheet::syncPathNode() {
    const QString id = node_.id();
    for (RhythmTreeOutlineNode& step : path_) {
        if (step.id() == id) step = node_;
    }
}

void RhythmNodeReaderSheet::showNotice(const QString& text) {
    if (!inputs_.showMessage) return;
    // Dismisses the previous notice first, so that notices from this sheet do not pile up.
    notice_.dismiss();
    const QString trimmed = text.trimmed();
    // A failure whose text is blank gets a general message instead of an empty notice.
    notice_ = inputs_.showMessage(trimmed.isEmpty()
                                      ? l10n::textOr(QStringLiteral("rhythmTree.detail.actionFailed"),
                                                     {QStringLiteral("Action failed. Try again later."),
                                                      QStringLiteral("操作失败，请稍后重试")})
                                      : trimmed);
}

QCoro::Task<void> RhythmNodeReaderSheet::generate() {
    if (!inputs_.actions || busy_ || savingEdit_) co_return;
    // A copy, because setActions may replace the originals during the wait, or the sheet may go,
    // while the callback's own state is still needed.
    const RhythmNodeDetailActions actions = *inputs_.actions;
    if (!actions.offersGenerate()) co_return;
    // The button stays enabled in this state, so that a click can tell the user why nothing can be
    // generated.
    if (!actions.canGenerate) {
        showNotice(actions.generateDisabledReason.value_or(
            l10n::textOr(QStringLiteral("rhythmTree.detail.generateUnavailable"),
                         {QStringLiteral("Cannot generate children now"), QStringLiteral("当前不能生成下级")})));
        co_return;
    }
    // Lives in the coroutine's frame, so it can still be asked after the sheet is deleted, when
    // the members can no longer be touched.
    const QPointer<RhythmNodeReaderSheet> self(this);
    busy_ = true;
    refreshButtons();
    // The failure is kept until after the check on self, since showing it uses members of the
    // sheet.
    std::optional<QString> failure;
    try {
        // generateChapters has precedence when it is set; generateChildren is the other way to the
        // next level.
        if (actions.generateChapters) {
            QCoro::Task<bool> running = actions.generateChapters();
            co_await running;
        } else {
            QCoro::Task<void> running = actions.generateChildren();
            co_await running;
        }
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (!self) co_return;
    if (failure) showNotice(*failure);
    // The flag falls before settled is emitted, so a handler that calls setActions gets its status
    // shown.
    busy_ = false;
    refreshButtons();
    Q_EMIT settled();
}

// Follows the same steps as generate, with a text as result. A run that ends without a summary and
// without a failure leaves node and status as they were.
QCoro::Task<void> RhythmNodeReaderSheet::summarize() {
    if (!inputs_.actions || busy_ || savingEdit_) co_return;
    const RhythmNodeDetailActions actions = *inputs_.actions;
    if (!actions.summarize) co_return;
    if (!actions.canSummarize) {
        showNotice(actions.summarizeDisabledReason.value_or(
            l10n::textOr(QStringLiteral("rhythmTree.detail.summarizeUnavailable"),
                         {QStringLiteral("Cannot summarize now"), QStringLiteral("当前不能向上总结")})));
        co_return;
    }
    const QPointer<RhythmNodeReaderSheet> self(this);
    busy_ = true;
    refreshButtons();
    std::optional<QString> summary;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<QString>> running = actions.summarize();
        summary = co_await running;
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (!self) co_return;
    if (failure) {
        showNotice(*failure);
    } else if (summary) {
        // The order matters: the node first, then its copy in the path, and the body last, as it
        // reads both.
        node_ = node_.copyWith(*summary);
        syncPathNode();
        // Set here at once, without waiting for new actions; a later setActions may replace it.
        status_ = RhythmNodeDetailStatus::derivedFresh;
        refreshStatus();
        rebuildBody();
    }
    busy_ = false;
    refreshButtons();
    Q_EMIT settled();
}

QCoro::Task<void> RhythmNodeReaderSheet::openEditSheet() {
    if (!inputs_.canEdit || !inputs_.onSaveEdit || busy_ || savingEdit_) co_return;
    const QPointer<RhythmNodeReaderSheet> self(this);
    QCoro::Task<std::optional<RhythmNodeEditDraft>> editing = showRhythmNodeEditSheet(this, node_);
    const std::optional<RhythmNodeEditDraft> draft = co_await editing;
    // The flag has not been raised yet, so a cancelled edit has nothing to restore.
    if (!self || !draft) co_return;
    savingEdit_ = true;
    refreshButtons();
    // The callback is copied so that it outlives the sheet if that is deleted during the wait.
    const auto save = inputs_.onSaveEdit;
    bool stored = false;
    try {
        // The draft supplies title and summary, and the node's present content goes along
        // unchanged.
        QCoro::Task<bool> saving = save(draft->title, draft->summary, node_.content);
        stored = co_await saving;
    } catch (...) {
        // Brings the buttons back if the sheet still exists, then passes the exception on to the
        // caller instead of showing a notice as generate and summarize do.
        if (self) {
            savingEdit_ = false;
            refreshButtons();
        }
        throw;
    }
    if (!self) co_return;
    // When the callback answers false, the old node and status stay, and only the buttons are
    // released.
    if (stored) {
        // copyWith takes the summary first and the title second, the reverse of the save
        // callback's order.
        node_ = node_.copyWith(draft->summary, draft->title);
        syncPathNode();
        status_ = RhythmNodeDetailStatus::manualLocked;
        refreshStatus();
        rebuildBody();
    }
    savingEdit_ = false;
    refreshButtons();
    Q_EMIT settled();
}

// The callback answers with a text when it refuses the range and with nothing when it has stored
// it. Success closes the sheet, whereas a refusal keeps it open with the text shown at the editor.
QCoro::Task<void> RhythmNodeReaderSheet::submitRange() {
    if (!inputs_.onSaveRange || savingRange_) co_return;
    const QPointer<RhythmNodeReaderSheet> self(this);
    savingRange_ = true;
    // Clears the earlier refusal before the editor switches to its saving state, so old text does
    // not stand beside a new attempt.
    rangeError_.clear();
    refreshRangeEditor();
    const auto save = inputs_.onSaveRange;
    std::optional<QString> refusal;
    try {
        QCoro::Task<std::optional<QString>> saving = save(rangeStart_, rangeEnd_);
        refusal = co_await saving;
    } catch (...) {
        if (self) {
            savingRange_ = false;
            refreshRangeEditor();
        }
        throw;
    }
    if (!self) co_return;
    savingRange_ = false;
    if (!refusal) {
        // settled goes out before the close, since closing may end the sheet; after close_ no
        // member is touched.
        Q_EMIT settled();
        if (close_) close_();
        co_return;
    }
    // The chosen range is kept, so the user can adjust it from there and save again.
    rangeError_ = *refusal;
    refreshRangeEditor();
    Q_EMIT settled();
}

QCoro::Task<void> showRhythmNodeReaderSheet(QWidget* context, RhythmNodeReaderInputs inputs) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    // Shared by the copies of the content callable, and each sheet copies the inputs from it.
    const auto held = std::make_shared<RhythmNodeReaderInputs>(std::move(inputs));
    const app::AppPanelContent content = [held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new RhythmNodeReaderSheet(*held, [handle] { handle->close(); });
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::showContent(
        app::AppSurfaceContext::of(owner.data()), content, QStringLiteral("rhythm-node-reader-surface"));
    // The panel closes without a value, so the wait serves only to end this task together with the
    // sheet.
    co_await shown;
}

}  // namespace quillory::story

#include "moc_rhythm_node_reader_sheet.cpp"
