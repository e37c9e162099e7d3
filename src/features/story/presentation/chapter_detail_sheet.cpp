/*
 * Shows one chapter as a heading and a summary that turns from a card into an editor when tapped,
 * and stores what was typed. The text field holds the summary at all times; refresh() copies it
 * and the other state into the widgets. Losing focus runs finishSummaryEditing(), which goes
 * through saveSummary() and persistSummary() to the repository and then reload(). The prose, draft
 * and summarise actions wait for flushSummaryBeforeAction() first. Coroutines hold a QPointer to
 * the sheet and check it before touching members after a wait, because the sheet can be deleted
 * meanwhile.
 */
#include "features/story/presentation/chapter_detail_sheet.h"

#include "core/uncaught_failure.h"
#include "features/story/domain/chapter_title_formatter.h"
#include "features/story/domain/nouvra_chapter_kind.h"
#include "features/story/data/story_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace quillory::story {
namespace {

const QString kDetailTag = QStringLiteral("chapter-detail-sheet");
constexpr int kSummaryMinLines = 4;

}  // namespace

QString chapterDetailHeading(const database::StoryChapter& chapter, bool autoNumbering,
                             library::ChapterNumberStyle style, const ChapterNumbering& numbering,
                             const QString& languageCode) {
    const QString title = chapter.title.trimmed();
    if (!autoNumbering || library::nouvraChapterKindFromStorage(chapter.kind) != library::NouvraChapterKind::Chapter) {
        return title;
    }
    // A storage number is the sort order plus one, so a row with sortOrder 4 asks for storage
    // number 5. If that yields display number 3, the title " Rain " becomes the label for 3
    // followed by " · Rain", and an empty title leaves the label alone. A result of zero or less
    // counts as no number and gives the plain title.
    const int number = numbering.displayNumberOfStorage(int(chapter.sortOrder) + 1);
    if (number <= 0) return title;
    const QString label = library::buildChapterNumberLabel(number, languageCode, style);
    return title.isEmpty() ? label : label + QStringLiteral(" · ") + title;
}

// chapter_ and lastSavedSummary_ are read from inputs_, not from the parameter, which has been
// moved from by then. This needs inputs_ to stay declared before both of them in the class, since
// members are initialised in declaration order.
ChapterDetailSheet::ChapterDetailSheet(ChapterDetailSheetInputs inputs, std::function<bool()> close, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      close_(std::move(close)),
      chapter_(inputs_.chapter),
      lastSavedSummary_(inputs_.chapter.summary) {
    setObjectName(QStringLiteral("chapter-detail-sheet"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    heading_ = panels::panelLabel(QString(), 20, 700, scheme.onSurface, this);
    heading_->setObjectName(QStringLiteral("chapter-detail-title"));
    heading_->setWordWrap(true);
    heading_->setMaximumHeight(2 * heading_->fontMetrics().lineSpacing() + 2);
    header->addWidget(heading_, 1);
    if (inputs_.onGenerateTitle) {
        auto* titles = new QToolButton(this);
        titles->setObjectName(QStringLiteral("chapter-detail-generate-title"));
        titles->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome, scheme.primary, 20));
        titles->setIconSize(QSize(20, 20));
        titles->setAutoRaise(true);
        titles->setToolTip(l10n::textOf(QStringLiteral("aiChapterTitleAction")));
        connect(titles, &QToolButton::clicked, this, [this] { generateTitle(); });
        header->addWidget(titles, 0, Qt::AlignTop);
    }
    if (inputs_.showEditProseAction) {
        auto* prose = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::openElsewhere, scheme.primary, 18),
                                      l10n::textOf(QStringLiteral("chapterDetail.editProse")), this);
        prose->setObjectName(QStringLiteral("chapter-detail-open-prose"));
        prose->setFlat(true);
        connect(prose, &QPushButton::clicked, this, [this] { spawnReported(openProse(), kDetailTag); });
        header->addWidget(prose, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* panel = new QWidget;
    panel->setAutoFillBackground(false);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(4);
    auto* stackHolder = new QWidget(panel);
    summaryStack_ = new QStackedLayout(stackHolder);
    summaryCard_ = new panels::PanelBox(14, appearance::withAlpha(scheme.primaryContainer, 0.35), scheme.outlineVariant,
                                        stackHolder);
    summaryCard_->setObjectName(QStringLiteral("chapter-detail-summary-card"));
    summaryCard_->setCursor(Qt::IBeamCursor);
    summaryCard_->setOnTap([this] { startSummaryEditing(); });
    auto* cardColumn = new QVBoxLayout(summaryCard_);
    cardColumn->setContentsMargins(14, 12, 14, 12);
    summaryText_ = panels::panelLabel(QString(), 15, 400, scheme.onSurface, summaryCard_);
    summaryText_->setObjectName(QStringLiteral("chapter-detail-summary-text"));
    summaryText_->setWordWrap(true);
    // Lets clicks on the text fall through to the card, whose tap handler opens the editor.
    summaryText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    cardColumn->addWidget(summaryText_);
    cardColumn->addStretch(1);
    summaryStack_->addWidget(summaryCard_);
    // The field stays filled while the card is on top, because refresh() and persistSummary() read
    // the summary from it, not from chapter_.
    summaryField_ = new QPlainTextEdit(chapter_.summary, stackHolder);
    summaryField_->setObjectName(QStringLiteral("chapter-detail-summary"));
    summaryField_->setPlaceholderText(l10n::textOf(QStringLiteral("chapterDetail.emptySummary")));
    summaryField_->setTabChangesFocus(true);
    // Room for four lines plus 24 pixels: 4 * 20 + 24 = 104 at a line spacing of 20.
    summaryField_->setMinimumHeight(kSummaryMinLines * summaryField_->fontMetrics().lineSpacing() + 24);
    summaryField_->installEventFilter(this);
    summaryStack_->addWidget(summaryField_);
    panelColumn->addWidget(stackHolder);
    progress_ = new QProgressBar(panel);
    progress_->setObjectName(QStringLiteral("chapter-detail-progress"));
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(2);
    progress_->hide();
    panelColumn->addWidget(progress_);
    panelColumn->addStretch(1);
    scroll->setWidget(panel);
    column->addWidget(scroll, 1);

    errorLine_ = panels::panelLabel(QString(), 12, 400, scheme.error, this);
    errorLine_->setObjectName(QStringLiteral("chapter-detail-error"));
    errorLine_->setWordWrap(true);
    errorLine_->hide();
    column->addWidget(errorLine_);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    auto* draft = new QPushButton(l10n::textOf(QStringLiteral("chapterDetail.draftFromSummary")), this);
    draft->setObjectName(QStringLiteral("chapter-detail-draft"));
    draft->setProperty("appButton", QStringLiteral("outlined"));
    // Ignoring the width hint lets both buttons share the row evenly through their equal stretch,
    // however long the translated labels are.
    draft->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(draft, &QPushButton::clicked, this, [this] { spawnReported(openProseGeneration(), kDetailTag); });
    bar->addWidget(draft, 1);
    if (inputs_.openAiPanel) {
        auto* summarize = new QPushButton(l10n::textOf(QStringLiteral("chapterDetail.summarizeFromProse")), this);
        summarize->setObjectName(QStringLiteral("chapter-detail-summarize"));
        summarize->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(summarize, &QPushButton::clicked, this,
                [this] { spawnReported(generateSummaryFromProse(), kDetailTag); });
        bar->addWidget(summarize, 1);
    }
    column->addLayout(bar);

    // Draws the sheet at once with the bare title, since autoNumbering_ is still false; a number
    // label can appear only when loadChapterNumbering() refreshes later.
    refresh();
    spawnReported(loadChapterNumbering(), kDetailTag);
}

// The field's last focus loss comes while the sheet is half gone.
ChapterDetailSheet::~ChapterDetailSheet() { summaryField_->removeEventFilter(this); }

QString ChapterDetailSheet::heading() const {
    return chapterDetailHeading(chapter_, autoNumbering_, numberStyle_, numbering_,
                                l10n::AppLocalizations::of().languageCode());
}

// Redraws from the members and the field, and emits stateChanged() on each call, even if nothing
// differs. The card shows the field's trimmed text, so text whose save failed remains visible
// beside the error.
void ChapterDetailSheet::refresh() {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    heading_->setText(heading());
    const QString summary = summaryField_->toPlainText().trimmed();
    summaryText_->setText(summary.isEmpty() ? l10n::textOf(QStringLiteral("chapterDetail.emptySummary")) : summary);
    QPalette palette = summaryText_->palette();
    palette.setColor(QPalette::WindowText, summary.isEmpty() ? scheme.onSurfaceVariant : scheme.onSurface);
    summaryText_->setPalette(palette);
    summaryStack_->setCurrentWidget(editingSummary_ ? static_cast<QWidget*>(summaryField_) : summaryCard_);
    progress_->setVisible(savingSummary_);
    errorLine_->setText(error_);
    errorLine_->setVisible(!error_.isEmpty());
    Q_EMIT stateChanged();
}

QCoro::Task<void> ChapterDetailSheet::loadChapterNumbering() {
    const QPointer<ChapterDetailSheet> self(this);
    // The repository pointer and the work id are copied into the coroutine, so they last across
    // the waits even if the sheet and its inputs are gone.
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    const QString workId = inputs_.workId;
    QCoro::Task<ChapterNumberingSettings> reading = repository->getChapterNumberingSettings(workId);
    const ChapterNumberingSettings settings = co_await reading;
    if (!self) co_return;
    ChapterNumbering numbering;
    try {
        QCoro::Task<std::vector<database::StoryChapter>> listing = repository->listChapters(workId);
        const std::vector<database::StoryChapter> chapters = co_await listing;
        QList<ChapterNumberingRow> rows;
        rows.reserve(qsizetype(chapters.size()));
        for (const database::StoryChapter& row : chapters) rows.append({row.id, int(row.sortOrder), row.kind});
        numbering = ChapterNumbering::fromRows(rows);
    } catch (const std::exception&) {
        // The heading stays unnumbered.
    }
    if (!self) co_return;
    autoNumbering_ = settings.autoNumbering;
    numberStyle_ = settings.style;
    numbering_ = std::move(numbering);
    numberingLoaded_ = true;
    refresh();
    Q_EMIT numberingLoaded();
}

void ChapterDetailSheet::startSummaryEditing() {
    editingSummary_ = true;
    refresh();
    const QPointer<ChapterDetailSheet> self(this);
    // Focus is asked for one event loop turn later, when the tap that led here has been handled.
    // The flag is checked again because editing may have ended in between, and focus would then go
    // to the hidden field.
    QTimer::singleShot(0, this, [self] {
        if (self && self->editingSummary_) self->summaryField_->setFocus(Qt::OtherFocusReason);
    });
}

bool ChapterDetailSheet::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field is what saves it. The reason for the focus loss is not looked at, so
    // switching to another window ends the editing as well.
    if (watched == summaryField_ && event->type() == QEvent::FocusOut && editingSummary_) {
        spawnReported(finishSummaryEditing(), kDetailTag);
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> ChapterDetailSheet::finishSummaryEditing() {
    if (!editingSummary_) co_return;
    const QPointer<ChapterDetailSheet> self(this);
    // editingSummary_ stays true until the save is over, because the reload() inside it overwrites
    // the field when no editing is going on.
    QCoro::Task<void> saving = saveSummary();
    co_await saving;
    if (!self) co_return;
    // After a failure the editor keeps the typed text for the next try.
    editingSummary_ = false;
    refresh();
}

QCoro::Task<void> ChapterDetailSheet::saveSummary() {
    // At most one persist runs at a time; a second caller waits for the signal and returns without
    // a persist of its own. persistSummary() turns a std::exception into error_, so the flag is
    // cleared and the signal sent after a failed store too, and waiting callers go on.
    if (saveInFlight_) {
        co_await qCoro(this, &ChapterDetailSheet::summarySaveFinished);
        co_return;
    }
    const QPointer<ChapterDetailSheet> self(this);
    saveInFlight_ = true;
    QCoro::Task<void> persisting = persistSummary();
    co_await persisting;
    if (!self) co_return;
    saveInFlight_ = false;
    Q_EMIT summarySaveFinished();
}

QCoro::Task<void> ChapterDetailSheet::persistSummary() {
    const QString summary = summaryField_->toPlainText().trimmed();
    // Compares trimmed texts, so adding a trailing space to a saved "Rain" stores nothing, shows
    // no progress and leaves savesStarted_ as it is.
    if (summary == lastSavedSummary_.trimmed()) co_return;
    const QPointer<ChapterDetailSheet> self(this);
    ++savesStarted_;
    savingSummary_ = true;
    error_.clear();
    refresh();
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    // The message is held in a local until the pointer check below, since the sheet may be gone
    // when the store fails.
    std::optional<QString> failure;
    try {
        QCoro::Task<database::StoryChapter> storing =
            repository->updateChapterOutline(chapter_.id, summary, chapter_.title);
        co_await storing;
        if (self) {
            // Marked as saved before the reload, so if only the reload fails the error shows, but
            // the next save does not store the same text again.
            lastSavedSummary_ = summary;
            QCoro::Task<void> reloading = reload();
            co_await reloading;
        }
    } catch (const std::exception& error) {
        failure = l10n::ErrorText(error).text();
    }
    if (!self) co_return;
    if (failure) error_ = *failure;
    savingSummary_ = false;
    refresh();
}

QCoro::Task<void> ChapterDetailSheet::reload() {
    const QPointer<ChapterDetailSheet> self(this);
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    QCoro::Task<database::StoryChapter> reading = repository->getChapterOrThrow(chapter_.id);
    database::StoryChapter row = co_await reading;
    if (!self) co_return;
    chapter_ = std::move(row);
    // During editing the typed text and lastSavedSummary_ are left alone and only the chapter row
    // is replaced; persistSummary() sets the saved text itself before it comes here. Otherwise
    // both take the stored summary.
    if (!editingSummary_) {
        summaryField_->setPlainText(chapter_.summary);
        lastSavedSummary_ = chapter_.summary;
    }
    refresh();
    if (inputs_.onChanged) inputs_.onChanged();
}

QCoro::Task<void> ChapterDetailSheet::flushSummaryBeforeAction() {
    const QPointer<ChapterDetailSheet> self(this);
    // The focus loss this causes joins the save below.
    if (summaryField_->hasFocus()) summaryField_->clearFocus();
    // clearFocus() delivers the focus loss at once, so eventFilter() has already started a save by
    // now. This call joins it while it runs, or finds nothing new after a store that is already
    // done. finishSummaryEditing() may also have ended the editing, hence the check of the flag
    // below.
    QCoro::Task<void> saving = saveSummary();
    co_await saving;
    if (!self) co_return;
    if (editingSummary_) {
        editingSummary_ = false;
        refresh();
    }
}

QCoro::Task<void> ChapterDetailSheet::openProse() {
    const QPointer<ChapterDetailSheet> self(this);
    QCoro::Task<void> flushing = flushSummaryBeforeAction();
    co_await flushing;
    if (!self) co_return;
    // Closing can destroy the sheet, so the id and the callback are copied out first and no member
    // is touched after close_().
    const QString chapterId = chapter_.id;
    const auto open = inputs_.onOpenProse;
    if (close_) close_();
    if (open) open(chapterId);
}

QCoro::Task<void> ChapterDetailSheet::openProseGeneration() {
    const QPointer<ChapterDetailSheet> self(this);
    QCoro::Task<void> flushing = flushSummaryBeforeAction();
    co_await flushing;
    if (!self) co_return;
    // Checked before close_(), so the sheet is still there to show the message, and after the
    // flush, since storing a changed summary clears error_.
    if (!inputs_.onOpenProseGeneration) {
        error_ = l10n::textOf(QStringLiteral("chapterDetail.draftEntryMissing"));
        refresh();
        co_return;
    }
    const QString chapterId = chapter_.id;
    const auto open = inputs_.onOpenProseGeneration;
    if (close_) close_();
    open(chapterId);
}

QCoro::Task<void> ChapterDetailSheet::generateSummaryFromProse() {
    if (!inputs_.openAiPanel) co_return;
    const QPointer<ChapterDetailSheet> self(this);
    QCoro::Task<void> flushing = flushSummaryBeforeAction();
    co_await flushing;
    if (!self) co_return;
    // The copy keeps the callback alive for the whole wait; a coroutine lambda reads its captures
    // from the function object, so that must not vanish with the sheet.
    const auto openPanel = inputs_.openAiPanel;
    QCoro::Task<void> panel = openPanel(chapter_.id);
    co_await panel;
    if (!self) co_return;
    // This action keeps the sheet open, so the chapter is read again once the panel's task
    // completes. As the flush ended the editing, a summary stored meanwhile replaces the field's
    // text.
    QCoro::Task<void> reloading = reload();
    co_await reloading;
}

void ChapterDetailSheet::generateTitle() {
    // Copied before the close for the same reason as in openProse(); without a callback the sheet
    // stays open.
    const auto generate = inputs_.onGenerateTitle;
    if (!generate) return;
    if (close_) close_();
    generate();
}

QCoro::Task<void> showChapterDetailSheet(QWidget* context, ChapterDetailSheetInputs inputs) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return;
    // Each sheet takes its own copy of the held inputs, so the content function can be copied and
    // run again without using them up.
    const auto held = std::make_shared<ChapterDetailSheetInputs>(std::move(inputs));
    const app::AppPanelContent content = [held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new ChapterDetailSheet(*held, [handle] { return handle->dismiss(); });
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::showContent(app::AppSurfaceContext::of(owner.data()), content, kDetailTag);
    co_await shown;
}

}  // namespace quillory::story

#include "moc_chapter_detail_sheet.cpp"
