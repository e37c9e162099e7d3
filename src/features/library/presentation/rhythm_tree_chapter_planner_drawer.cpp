/*
 * Shows one card per chapter number of the selected story beat and runs the actions the author
 * starts from those cards or the header. Data takes one path: reload() reads the work's chapters
 * into chapters_, refreshSlots() turns them and the selection into slots and chips, and
 * loadStatuses() adds the analysis looks afterwards. Actions run as coroutines that may outlive
 * the widget, so after a suspension they test a QPointer before touching members. The flags
 * loading_, busy_ and aiEnabled_ decide what can be pressed, and updateControls() has to run after
 * a change to one of them. Writes go to the repository first and reach the cards through another
 * reload(), not by editing chapters_ in place.
 */
#include "features/library/presentation/rhythm_tree_chapter_planner_drawer.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/library/presentation/rhythm_tree_chapter_planner_dialogs.h"
#include "features/library/presentation/rhythm_tree_planner_slot_delegate.h"
#include "features/story/data/story_repository.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/flow_layout.h"
#include "shell/app_confirm_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::library {

namespace {

// Prefix of the log text for the coroutines started here; the step that failed is appended to it.
const QString kDrawerTag = QStringLiteral("rhythm-chapter-planner");

// Returns a button without a parent; the header layout it is added to gives it one. The button
// shows only an icon, so the tooltip also serves as its accessible name.
QToolButton* plannerHeaderButton(const QString& name, appearance::AppIconRole icon, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setIcon(appearance::AppIcon::icon(icon, cards::cardTheme().scheme().onSurfaceVariant, 20));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

// A short-chapter question, in the drawer's words.
QString plannerShortChapterWarning(qint64 wordCount) {
    return plannerText("shortChapterWarning", {{QStringLiteral("count"), QString::number(wordCount)}});
}

}  // namespace

// Builds the widgets first and starts the reads last. updateControls() uses the two buttons, the
// list, its stack and the model without null checks, and reload() calls it before its first
// suspension, so those must all exist by then.
RhythmTreeChapterPlannerDrawer::RhythmTreeChapterPlannerDrawer(RhythmTreeChapterPlannerDrawerInputs inputs,
                                                               QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("rhythm-chapter-planner-drawer"));
    setAutoFillBackground(true);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, scheme.surface);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    // The 16 pixels on the left keep the children clear of the edge line that paintEvent() draws
    // at x = 0; the zero at the bottom lets the list run to the drawer's lower edge.
    column->setContentsMargins(16, 12, 12, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* book = new QLabel;
    book->setPixmap(
        appearance::AppIcon::pixmap(appearance::AppIconRole::book, 18, scheme.primary, devicePixelRatioF()));
    header->addWidget(book);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("rhythm-drawer-title"));
    QFont titleFont = title_->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::ExtraBold);
    title_->setFont(titleFont);
    // The Ignored policy keeps a long title from asking for more width. The label gets what the
    // header has left, and showBeat() cuts the text to that width; 40 is the floor in both places.
    title_->setMinimumWidth(40);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(title_, 1);
    refresh_ = plannerHeaderButton(QStringLiteral("rhythm-drawer-refresh"), appearance::AppIconRole::refresh,
                                   plannerText("refresh"));
    connect(refresh_, &QToolButton::clicked, this,
            [this] { spawnLogged(reload(), kDrawerTag + QStringLiteral(" reload failed: ")); });
    header->addWidget(refresh_);
    QToolButton* close =
        plannerHeaderButton(QStringLiteral("rhythm-drawer-close"), appearance::AppIconRole::close,
                            l10n::textOf(QStringLiteral("cancel")));
    connect(close, &QToolButton::clicked, this, [this] {
        if (inputs_.onClose) inputs_.onClose();
    });
    header->addWidget(close);
    column->addLayout(header);

    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("rhythm-drawer-summary"));
    summary_->setWordWrap(true);
    QFont small = summary_->font();
    small.setPixelSize(12);
    summary_->setFont(small);
    QPalette muted = summary_->palette();
    muted.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    summary_->setPalette(muted);
    // Caps the wrapped summary at two lines with 2 pixels to spare: at a line spacing of 15 the
    // label is at most 32 high. It uses the font metrics, so it has to come after the smaller font
    // is set.
    summary_->setMaximumHeight(summary_->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(summary_);

    chips_ = new QWidget;
    chips_->setObjectName(QStringLiteral("rhythm-drawer-chips"));
    // The layout installs itself on chips_, and refreshSlots() finds it again through
    // chips_->layout().
    new controls::FlowLayout(8, chips_);
    column->addWidget(chips_);

    expand_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::accountTree, scheme.onPrimary, 18),
                              plannerText("expandChapters"));
    expand_->setObjectName(QStringLiteral("rhythm-expand-chapters"));
    expand_->setDefault(true);
    connect(expand_, &QPushButton::clicked, this, [this] {
        spawnLogged(openChapterExpansion(), kDrawerTag + QStringLiteral(" expansion failed: "));
    });
    column->addWidget(expand_);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette line = divider->palette();
    line.setColor(QPalette::WindowText, scheme.outlineVariant);
    divider->setPalette(line);
    column->addWidget(divider);

    // The progress page and the list share this space. Adding list_ to the stack makes area its
    // parent, and updateControls() relies on that to reach the stack through
    // list_->parentWidget()->layout().
    auto* area = new QWidget;
    auto* stack = new QStackedLayout(area);
    auto* waiting = new QWidget;
    auto* waitingColumn = new QVBoxLayout(waiting);
    auto* spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("rhythm-drawer-loading"));
    // An equal minimum and maximum of 0 puts the bar in its indeterminate state, since the read
    // has no known length.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    waitingColumn->addStretch(1);
    waitingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    waitingColumn->addStretch(1);
    progress_ = waiting;
    stack->addWidget(waiting);

    model_ = new PlannerSlotModel(this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("rhythm-drawer-slots"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSpacing(4);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(false);
    list_->setResizeMode(QListView::Adjust);
    // Mouse tracking delivers moves with no button pressed, which item hover needs.
    list_->setMouseTracking(true);
    list_->viewport()->setAutoFillBackground(false);
    delegate_ = new PlannerSlotDelegate(*model_, list_);
    list_->setItemDelegate(delegate_);
    list_->setModel(model_);
    connect(delegate_, &PlannerSlotDelegate::actionClicked, this,
            [this](int row, PlannerSlotAction action) { runSlotAction(row, action); });
    stack->addWidget(list_);
    column->addWidget(area, 1);

    // The title and the controls are set before any read answers; the cards and chips stay empty
    // until reload() has the chapters.
    showBeat();
    updateControls();
    spawnLogged(loadAiEnabled(), kDrawerTag + QStringLiteral(" AI switch unread: "));
    spawnLogged(reload(), kDrawerTag + QStringLiteral(" chapters unread: "));
}

void RhythmTreeChapterPlannerDrawer::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The edge that lies over the outline.
    QPainter painter(this);
    painter.setPen(QPen(cards::cardTheme().scheme().outlineVariant, 1));
    painter.drawLine(0, 0, 0, height());
}

// The elided title depends on the label's width, so it is cut anew from the full title at each
// resize. Text lost at a narrow width comes back when the drawer grows.
void RhythmTreeChapterPlannerDrawer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showBeat();
}

void RhythmTreeChapterPlannerDrawer::setSelection(const RhythmTreeMinorBeatSelection& selection) {
    // Compared before the selection is overwritten, because afterwards both ids would be the same.
    const bool anotherBeat = selection.nodeId != inputs_.selection.nodeId;
    inputs_.selection = selection;
    showBeat();
    if (anotherBeat) {
        spawnLogged(reload(), kDrawerTag + QStringLiteral(" chapters unread: "));
    } else if (!loading_) {
        // The stored chapters are enough for a changed range, so only the slots and chips are
        // rebuilt. During a read this is skipped: reload() builds them from inputs_.selection when
        // it ends and so picks up the new range by itself.
        refreshSlots();
    }
}

// Whether a callback is present is part of the card permissions, so setting or clearing it takes
// effect on the cards at once.
void RhythmTreeChapterPlannerDrawer::setGenerateOutlines(
    decltype(RhythmTreeChapterPlannerDrawerInputs::onGenerateOutlines) generate) {
    inputs_.onGenerateOutlines = std::move(generate);
    updateControls();
}

// Computed from the selection and chapters_ on each call and not cached, so counts() and the chips
// cannot drift from the chapters last read.
std::vector<PlannerChapterSlot> RhythmTreeChapterPlannerDrawer::buildSlots() const {
    return buildPlannerSlots(inputs_.selection, chapters_);
}

std::vector<database::StoryChapter> RhythmTreeChapterPlannerDrawer::inRangeChapters() const {
    return plannerInRangeChapters(inputs_.selection, chapters_);
}

PlannerSlotCounts RhythmTreeChapterPlannerDrawer::counts() const { return countPlannerSlots(buildSlots()); }

// Gives three chips, and a fourth only when chapters are missing. With 4 slots in total, 2
// outlined and 1 missing, the progress chip gets 2 and 4 and the last chip gets 1; with none
// missing there is no last chip.
QStringList RhythmTreeChapterPlannerDrawer::chipTexts() const {
    const RhythmTreeMinorBeatSelection& beat = inputs_.selection;
    const PlannerSlotCounts counted = counts();
    QStringList texts{
        plannerText("range", {{QStringLiteral("start"), QString::number(beat.startChapter)},
                              {QStringLiteral("end"), QString::number(beat.endChapter)}}),
        plannerText("chapterCount", {{QStringLiteral("count"), QString::number(beat.chapterCount)}}),
        plannerText("expansionProgress", {{QStringLiteral("outlined"), QString::number(counted.outlined)},
                                          {QStringLiteral("total"), QString::number(counted.total)}})};
    if (counted.missing > 0) {
        texts << plannerText("missingCount", {{QStringLiteral("count"), QString::number(counted.missing)}});
    }
    return texts;
}

// Keeps the full title in the tooltip, since the label may hold a cut one. A beat without a
// summary shows the planner's general title text in its place.
void RhythmTreeChapterPlannerDrawer::showBeat() {
    const RhythmTreeMinorBeatSelection& beat = inputs_.selection;
    title_->setText(
        title_->fontMetrics().elidedText(beat.title, Qt::ElideRight, std::max(40, title_->width())));
    title_->setToolTip(beat.title);
    summary_->setText(beat.summary.isEmpty() ? plannerText("title") : beat.summary);
}

// Rebuilds cards and chips from the current state, then starts a new status read. Calling it again
// is harmless to the chips because the old ones are removed first.
void RhythmTreeChapterPlannerDrawer::refreshSlots() {
    model_->setSlots(buildSlots());
    QLayout* flow = chips_->layout();
    while (QLayoutItem* item = flow->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted; deleting the item alone
        // would leave the old chip on screen.
        delete item->widget();
        delete item;
    }
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    for (const QString& text : chipTexts()) {
        auto* chip = new controls::AppPillLabel(text);
        chip->setObjectName(QStringLiteral("rhythm-drawer-chip"));
        chip->setColours(scheme.surfaceContainerHighest, scheme.onSurfaceVariant);
        flow->addWidget(chip);
    }
    chips_->updateGeometry();
    spawnLogged(loadStatuses(), kDrawerTag + QStringLiteral(" statuses unread: "));
}

// Fills in the status looks after the cards are already visible. It asks for all chapters of the
// work, not only those in the beat's range.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::loadStatuses() {
    // Counted up before the early return, so even a call that reads nothing makes an older pending
    // answer stale. If read 3 is still waiting when call 4 starts, read 3 later finds 3 != 4 and
    // drops its result.
    const int generation = ++statusGeneration_;
    // Clears the old looks at once, so that cards do not carry earlier statuses while the new ones
    // are read.
    model_->setStatuses({});
    if (!inputs_.statusLook || !inputs_.repository || chapters_.empty()) co_return;
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    QStringList ids;
    for (const database::StoryChapter& chapter : chapters_) ids << chapter.id;
    // A copy of the pointer keeps the repository alive during the read even if the drawer and its
    // inputs_ are destroyed meanwhile.
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    std::map<QString, story::ChapterAnalysisStatusSnapshot> statuses;
    try {
        QCoro::Task<std::map<QString, story::ChapterAnalysisStatusSnapshot>> reading =
            repository->analysisStatuses().getChapterAnalysisStatuses(ids);
        statuses = co_await reading;
    } catch (const std::exception&) {
        // Without statuses the cards show none.
        co_return;
    }
    // The null test has to come first: statusGeneration_ is a member and must not be read once the
    // drawer is gone.
    if (self.isNull() || generation != statusGeneration_) co_return;
    std::map<QString, PlannerStatusLook> looks;
    for (const auto& [id, status] : statuses) looks.emplace(id, inputs_.statusLook(status));
    model_->setStatuses(std::move(looks));
}

// If the read throws, aiEnabled_ keeps its initial true, because the assignment is only reached
// after a successful answer.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::loadAiEnabled() {
    if (!inputs_.loadAiEnabled) co_return;
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    QCoro::Task<bool> reading = inputs_.loadAiEnabled();
    const bool enabled = co_await reading;
    if (self.isNull()) co_return;
    aiEnabled_ = enabled;
    updateControls();
}

// Reads all chapters of the selection's work and replaces chapters_ in one step. If the listing
// throws, nothing after the wait runs: the old chapters stay, loading_ stays true and reloads_
// does not count the attempt.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::reload() {
    if (!inputs_.repository) co_return;
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    loading_ = true;
    updateControls();
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    // A failed read keeps the progress indicator: another beat or a new drawer reads again.
    QCoro::Task<std::vector<database::StoryChapter>> listing =
        repository->listChapters(inputs_.selection.workId);
    std::vector<database::StoryChapter> chapters = co_await listing;
    if (self.isNull()) co_return;
    chapters_ = std::move(chapters);
    // Cleared before updateControls() below, which then switches the stack from the progress page
    // to the list and enables the buttons.
    loading_ = false;
    ++reloads_;
    refreshSlots();
    updateControls();
}

// For use after a failure that is about to be reported: a second error from the read must not
// replace the first one or stop its message.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::reloadQuietly() {
    try {
        QCoro::Task<void> reading = reload();
        co_await reading;
    } catch (const std::exception&) {
    }
}

// A plain flag and not a counter: one false ends the busy state however often true was set before.
void RhythmTreeChapterPlannerDrawer::setBusy(bool busy) {
    busy_ = busy;
    updateControls();
}

// The one place where the flags become visible state. Refresh and expand need both loading_ and
// busy_ to be false, while the AI card actions need the stored switch and their own callback;
// without either of these the permission is false.
void RhythmTreeChapterPlannerDrawer::updateControls() {
    refresh_->setEnabled(!loading_ && !busy_);
    expand_->setEnabled(!loading_ && !busy_);
    if (auto* stack = qobject_cast<QStackedLayout*>(list_->parentWidget()->layout())) {
        stack->setCurrentWidget(loading_ ? progress_ : list_);
    }
    PlannerSlotPermissions permissions;
    permissions.busy = busy_;
    permissions.proseReview = aiEnabled_ && bool(inputs_.onGenerateOutlines);
    permissions.analyze = aiEnabled_ && bool(inputs_.openAiPanel);
    model_->setPermissions(permissions);
}

void RhythmTreeChapterPlannerDrawer::showMessage(const QString& text) const {
    if (inputs_.showMessage) inputs_.showMessage(text);
}

// Entry point for clicks on the cards. While busy_ is set it ignores every action, opening a
// chapter included, and it checks the row because the index comes from outside the model.
void RhythmTreeChapterPlannerDrawer::runSlotAction(int row, PlannerSlotAction action) {
    if (row < 0 || row >= int(model_->slots().size()) || busy_) return;
    // A copy, because the actions below can lead to a reload that replaces the model's slots while
    // they are still running.
    const PlannerChapterSlot slot = model_->slots()[std::size_t(row)];
    // Handled before the chapter test, since this action is meant for slots that have no chapter
    // yet.
    if (action == PlannerSlotAction::createToHere) {
        spawnLogged(ensureChaptersTo(slot.number), kDrawerTag + QStringLiteral(" create failed: "));
        return;
    }
    if (!slot.chapter) return;
    switch (action) {
        case PlannerSlotAction::proseReview:
            spawnLogged(reviewProseSummary(*slot.chapter),
                        kDrawerTag + QStringLiteral(" prose summary failed: "));
            break;
        case PlannerSlotAction::analyze:
            spawnLogged(analyzeChapter(*slot.chapter), kDrawerTag + QStringLiteral(" analysis failed: "));
            break;
        case PlannerSlotAction::edit:
            spawnLogged(editChapter(*slot.chapter), kDrawerTag + QStringLiteral(" edit failed: "));
            break;
        case PlannerSlotAction::open:
            if (inputs_.onOpenChapter) inputs_.onOpenChapter(slot.chapter->id);
            break;
        // Already handled above; the case is here so that the switch names each action.
        case PlannerSlotAction::createToHere:
            break;
    }
}

// Here count is a total for the whole work, not a number to add. With 5 chapters known and count 8
// it appends 6, 7 and 8, one at a time, each waiting for the one before. The loop uses only local
// copies, so closing the drawer does not stop it; only the reload and the messages are dropped.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::ensureChaptersTo(int count) {
    if (busy_ || !inputs_.repository) co_return;
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    setBusy(true);
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    const QString workId = inputs_.selection.workId;
    bool failed = false;
    try {
        // New chapters always go to the end of the body, one after another.
        const int existing = int(chapters_.size());
        // A work with a numbering gap can ask for a slot it already counts:
        // then nothing is made, and nothing is reported as made.
        const bool creates = count > existing;
        for (int number = existing + 1; number <= count; ++number) {
            story::StoryChapterDraft draft;
            draft.title =
                plannerText("aiOutlineChapterLabel", {{QStringLiteral("number"), QString::number(number)}});
            draft.kind = NouvraChapterKind::Chapter;
            QCoro::Task<database::StoryChapter> adding = repository->addChapter(std::move(draft), workId);
            co_await adding;
        }
        if (self.isNull()) co_return;
        // Read again while still busy, so the new cards are in place before the success message
        // appears and before another action can start.
        QCoro::Task<void> reading = reload();
        co_await reading;
        if (self.isNull()) co_return;
        if (creates) showMessage(plannerText("fillSuccess"));
    } catch (const std::exception&) {
        // Only noted here, because co_await is not allowed inside a catch handler; the recovery
        // that has to wait follows after it.
        failed = true;
    }
    if (failed && !self.isNull()) {
        // Chapters added before the failure stay in the work, so the list is read again to show
        // them. If 6 was stored and 7 failed, the card of 6 now has its chapter.
        QCoro::Task<void> reading = reloadQuietly();
        co_await reading;
        if (!self.isNull()) showMessage(plannerText("expansionCreateFailed"));
    }
    if (!self.isNull()) setBusy(false);
}

// Takes the chapter by value, so it stays valid in the coroutine while the dialog is open and
// chapters_ may be replaced. The drawer turns busy only once there is something to save, not while
// the dialog waits.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::editChapter(database::StoryChapter chapter) {
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    QCoro::Task<std::optional<PlannerChapterEditResult>> asking =
        showPlannerChapterEditDialog(this, int(chapter.sortOrder) + 1, chapter.title, chapter.summary);
    const std::optional<PlannerChapterEditResult> result = co_await asking;
    // The order matters: self is tested before inputs_, which belongs to the drawer and is gone
    // with it.
    if (!result || self.isNull() || !inputs_.repository) co_return;
    setBusy(true);
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    try {
        QCoro::Task<database::StoryChapter> saving =
            repository->updateChapterOutline(chapter.id, result->summary, result->title);
        co_await saving;
        if (!self.isNull()) {
            QCoro::Task<void> reading = reload();
            co_await reading;
        }
    } catch (...) {
        // The failure goes on to the error hooks; the drawer shows nothing of its own.
        if (!self.isNull()) setBusy(false);
        throw;
    }
    if (!self.isNull()) setBusy(false);
}

// Asks first when the chapter is below the minimum word count; a chapter exactly at the minimum
// goes straight on. Declining or closing the question ends it without opening the panel.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::analyzeChapter(database::StoryChapter chapter) {
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    if (chapter.wordCount < story::kMinimumAnalysisWordCount) {
        app::AppConfirmation question;
        question.contentKey = QStringLiteral("rhythm-short-chapter");
        question.title = plannerText("aiAnalyzeTitle");
        question.body = plannerShortChapterWarning(chapter.wordCount);
        question.cancelText = plannerText("backToPlanning");
        question.confirmText = plannerText("aiContinue");
        question.cancelName = QStringLiteral("rhythm-short-chapter-back");
        question.confirmName = QStringLiteral("rhythm-short-chapter-continue");
        QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(question));
        const bool yes = co_await asking;
        if (!yes || self.isNull()) co_return;
    }
    if (!inputs_.openAiPanel) co_return;
    // The panel reads the switch again and refuses by itself; its result is not read here.
    QCoro::Task<void> opening = inputs_.openAiPanel(chapter.id);
    co_await opening;
}

// Asks how to fill the beat and passes the answer on to the matching action. The counts shown are
// those at opening, while the chosen action reads the selection again after the answer.
QCoro::Task<void> RhythmTreeChapterPlannerDrawer::openChapterExpansion() {
    QPointer<RhythmTreeChapterPlannerDrawer> self(this);
    const PlannerSlotCounts counted = counts();
    PlannerExpansionOffer offer{counted.missing, counted.outlined, counted.total, false};
    // The outline entry is offered only if AI is on, its callback is set and at least one existing
    // chapter in the range lacks a summary; missing chapters do not count, as there is nothing yet
    // to write to.
    if (aiEnabled_ && inputs_.onGenerateOutlines) {
        for (const database::StoryChapter& chapter : inRangeChapters()) {
            if (plannerSummaryMissing(chapter)) offer.outlines = true;
        }
    }
    QCoro::Task<std::optional<PlannerExpansionAnswer>> asking = showPlannerExpansionDialog(this, offer);
    const std::optional<PlannerExpansionAnswer> answer = co_await asking;
    if (self.isNull() || !answer) co_return;
    switch (*answer) {
        case PlannerExpansionAnswer::create: {
            // Passes the last number of the range as a total, so gaps before the beat are filled
            // too: with 5 chapters and a range of 8 to 10, chapters 6 to 10 are made.
            QCoro::Task<void> creating = ensureChaptersTo(inputs_.selection.endChapter);
            co_await creating;
            break;
        }
        case PlannerExpansionAnswer::outlines: {
            QCoro::Task<void> proposing = proposeChapterOutlines();
            co_await proposing;
            break;
        }
        case PlannerExpansionAnswer::manual: {
            const std::vector<database::StoryChapter> inRange = inRangeChapters();
            // No chapter of the range exists yet, so there is nothing to edit; front() on the
            // empty vector would be undefined.
            if (inRange.empty()) co_return;
            // Picks the first chapter in the range without a summary and falls back to the very
            // first. With 5, 6 and 7 where only 6 lacks one, 6 opens; if all have one, 5 opens.
            database::StoryChapter target = inRange.front();
            for (const database::StoryChapter& chapter : inRange) {
                if (plannerSummaryMissing(chapter)) {
                    target = chapter;
                    break;
                }
            }
            QCoro::Task<void> editing = editChapter(std::move(target));
            co_await editing;
            break;
        }
    }
}

}  // namespace quillory::library

#include "moc_rhythm_tree_chapter_planner_drawer.cpp"
