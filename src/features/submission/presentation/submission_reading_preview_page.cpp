/*
 * Shows a submission's manuscript in one text view, filled piece by piece. The constructor either
 * shows the units of the snapshot it was given or starts a download, and both ways end in
 * showSnapshot or showMessage. From then on writeAhead, driven by scrolling, range changes and
 * resizing, appends the next units through writeUnit. The view_ field gates this: nothing is
 * written unless it is View::reading, and written_ marks how far units_ has gone into the
 * document.
 */
#include "features/submission/presentation/submission_reading_preview_page.h"

#include "core/spawn_logged.h"
#include "features/submission/data/submission_repository.h"
#include "features/submission/presentation/manuscript_markdown.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "l10n/app_language.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedWidget>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace quillory::submission {
namespace {

// These are indexes into body_, so their order must match the order in which the constructor adds
// the panes.
enum PreviewPane { previewLoadingPane, previewMessagePane, previewReadingPane };

QString byLanguage(const char* chinese, const char* english) {
    return l10n::AppLanguage::isChinese() ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

}  // namespace

SubmissionReadingPreviewPage::SubmissionReadingPreviewPage(SubmissionItem submission,
                                                           std::shared_ptr<SubmissionRepository> repository,
                                                           std::function<void()> back, QWidget* parent)
    : QWidget(parent), submission_(std::move(submission)), repository_(std::move(repository)) {
    setObjectName(QStringLiteral("submission-reading-preview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("submission-reading-preview-app-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    if (back) row->addWidget(new controls::SharedAppBarBackButton(std::move(back)));
    // Stands in until showSnapshot sets the title from the snapshot, and remains if the download
    // fails.
    title_ = new QLabel(submission_.work.title);
    title_->setObjectName(QStringLiteral("submission-reading-preview-title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setProperty("appText", QStringLiteral("titleLarge"));
    row->addWidget(title_, 1);
    column->addWidget(bar);

    body_ = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* spinner = new controls::AppBusyIndicator(32);
    spinner->setObjectName(QStringLiteral("submission-reading-preview-loading"));
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    body_->addWidget(loading);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("submission-reading-preview-message"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setContentsMargins(24, 24, 24, 24);
    message_->setProperty("appText", QStringLiteral("bodyMedium"));
    body_->addWidget(message_);
    reader_ = new QTextEdit;
    reader_->setObjectName(QStringLiteral("submission-reading-preview-text"));
    reader_->setReadOnly(true);
    reader_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    reader_->setFrameShape(QFrame::NoFrame);
    // Without this, each unit appended by the cursor would also be recorded for undo.
    reader_->setUndoRedoEnabled(false);
    reader_->document()->setDocumentMargin(24);
    // Both scroll bar signals may fire before there is anything to show; writeAhead ignores them
    // while view_ is not View::reading.
    connect(reader_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { writeAhead(); });
    // The range changes once the view has its width, and whenever the written text reflows.
    connect(reader_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { writeAhead(); });
    body_->addWidget(reader_);
    column->addWidget(body_, 1);

    // Without a repository there is nothing to download from, so a snapshot without units goes
    // straight to showSnapshot, which then reports that there are no readable chapters.
    if (!submissionReadingUnits(submission_.snapshot).empty() || !repository_) {
        showSnapshot(submission_.snapshot);
    } else {
        body_->setCurrentIndex(previewLoadingPane);
        spawnLogged(download(), QStringLiteral("[SubmissionReadingPreviewPage] download failed: "));
    }
}

QString SubmissionReadingPreviewPage::title() const { return title_->text(); }

QString SubmissionReadingPreviewPage::message() const { return message_->text(); }

QString SubmissionReadingPreviewPage::fallbackHeading(int number) {
    return l10n::AppLanguage::isChinese() ? QStringLiteral("第%1章").arg(number) : QStringLiteral("Chapter %1").arg(number);
}

QCoro::Task<void> SubmissionReadingPreviewPage::download() {
    // The page can be destroyed while the download is suspended, so its members may be touched
    // after the co_await only once this pointer has been checked. The local copy of the repository
    // pointer keeps the repository alive for the same stretch.
    QPointer<SubmissionReadingPreviewPage> self(this);
    const std::shared_ptr<SubmissionRepository> repository = repository_;
    std::optional<json::Json> snapshot;
    bool failed = false;
    try {
        QCoro::Task<std::optional<json::Json>> fetching = repository->fetchReadingSnapshot(submission_.id);
        snapshot = co_await fetching;
    } catch (...) {
        // Only noted here, so that the check for a destroyed page below comes before either
        // outcome touches a widget.
        failed = true;
    }
    if (self.isNull()) co_return;
    if (failed) {
        showMessage(byLanguage("无法读取投稿原稿，请检查网络或书院审核权限后重试。",
                               "Unable to load the submitted manuscript. Check network and review permissions."));
    } else {
        // A download that brings no snapshot falls back to the submission's own. That one had no
        // units, or the download would not have started, so this ends in the message pane.
        showSnapshot(snapshot ? *snapshot : submission_.snapshot);
    }
    // Sent after the pane and view_ have changed, so a listener finds the final state. It follows
    // failure as well as success, but not the early return above.
    Q_EMIT settled();
}

void SubmissionReadingPreviewPage::showMessage(const QString& text) {
    message_->setText(text);
    body_->setCurrentIndex(previewMessagePane);
    view_ = View::message;
}

void SubmissionReadingPreviewPage::showSnapshot(const json::Json& snapshot) {
    // Set before the units are checked, so the title is also right above the message for an empty
    // manuscript.
    title_->setText(submissionReadingTitle(snapshot, submission_));
    units_ = submissionReadingUnits(snapshot);
    if (units_.empty()) {
        showMessage(byLanguage("该投稿没有可阅读的章节内容", "No readable chapters in this submission"));
        return;
    }
    // The document and both counters are reset together, since written_ must match what the
    // document holds. view_ has to become View::reading before writeAhead runs, or that call would
    // return at once and leave the view blank.
    reader_->clear();
    written_ = 0;
    writtenChars_ = 0;
    body_->setCurrentIndex(previewReadingPane);
    view_ = View::reading;
    writeAhead();
}

// A taller view needs more text below it, even when nobody has scrolled.
void SubmissionReadingPreviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    writeAhead();
}

void SubmissionReadingPreviewPage::writeAhead() {
    // Appending text changes the scroll range, whose signal calls back into this method. writing_
    // stops that nested call from writing a unit in the middle of another, and the rollback below
    // clears it on every way out.
    if (view_ != View::reading || writing_ || written_ >= int(units_.size())) return;
    const QScopedValueRollback<bool> writing(writing_, true);
    QScrollBar* bar = reader_->verticalScrollBar();
    // The floor of 400 keeps a tiny or not yet sized view from counting as a very short page.
    const int page = std::max(reader_->viewport()->height(), 400);
    // Always at least the first unit; then until two screens lie unread below.
    QTextDocument* document = reader_->document();
    // The layout runs lazily; asking for the last block's place lays out up to it.
    const auto writtenBottom = [document] {
        return document->documentLayout()->blockBoundingRect(document->lastBlock()).bottom();
    };
    // Before the view has its width nothing wraps and heights mean nothing: a
    // few screens' worth of text by count stands in.
    const bool laidOut = reader_->isVisible() && reader_->viewport()->width() >= 200;
    constexpr qsizetype kUnshownBudget = 20000;
    // In a view 600 high at scroll position 0, the loop goes on until the text reaches 600 + 2 *
    // 600 = 1800. Before layout, units of 6000 characters stop after the fourth, as 18000 is still
    // under the budget and 24000 is not.
    const auto wantMore = [&] {
        if (written_ >= int(units_.size())) return false;
        if (!laidOut) return writtenChars_ < kUnshownBudget;
        return writtenBottom() - (bar->value() + page) < 2.0 * page;
    };
    do {
        writeUnit(written_);
    } while (wantMore());
}

// Appends at the end of the document, so units must be written in order, each once; writeAhead
// passes written_ for that reason.
void SubmissionReadingPreviewPage::writeUnit(int index) {
    const SubmissionReadingUnit& unit = units_[std::size_t(index)];
    const appearance::AppColorScheme scheme = submissionScheme();
    QTextCursor cursor(reader_->document());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat heading;
    heading.setTopMargin(index == 0 ? 0 : 28);
    heading.setBottomMargin(12);
    QTextCharFormat headingText;
    headingText.setForeground(scheme.onSurface);
    headingText.setFontWeight(QFont::Bold);
    // A font sized in pixels has no point size, so 11 is assumed, giving a heading of 11 * 1.45 =
    // 15.95 points.
    const qreal base = reader_->font().pointSizeF() > 0 ? reader_->font().pointSizeF() : 11;
    headingText.setFontPointSize(base * 1.45);
    if (index == 0) {
        // A cleared document already holds one empty block. The first heading takes it over, as
        // inserting another would leave a blank line on top.
        cursor.setBlockFormat(heading);
    } else {
        // The divider between units.
        QTextBlockFormat divider;
        divider.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                            QTextLength(QTextLength::PercentageLength, 100));
        cursor.insertBlock(divider);
        cursor.insertBlock(heading);
    }
    // The index counts from 0 and chapters from 1, so an untitled unit at index 2 is headed as
    // chapter 3.
    cursor.insertText(unit.title.isEmpty() ? fallbackHeading(index + 1) : unit.title, headingText);
    const ManuscriptInk ink{scheme.onSurface, scheme.onSurfaceVariant, scheme.primary};
    if (unit.body.trimmed().isEmpty()) {
        QTextCharFormat muted;
        muted.setForeground(ink.muted);
        // The fresh block format drops the heading's margins, which a plain insertBlock() would
        // carry over to this line. A body of nothing but white space lands here too.
        cursor.insertBlock(QTextBlockFormat(), muted);
        cursor.insertText(byLanguage("此章节暂无正文", "This chapter has no text"), muted);
    } else {
        appendManuscriptMarkdown(cursor, unit.body, ink);
    }
    // The view's own cursor sat where the first unit went in and was carried to its end;
    // back at the start, the view stays at the first heading.
    if (index == 0) reader_->moveCursor(QTextCursor::Start);
    // Counts the source text, with its Markdown marks and without the fallback texts, which is
    // enough for the rough budget in writeAhead.
    writtenChars_ += unit.title.size() + unit.body.size();
    ++written_;
}

}  // namespace quillory::submission

#include "moc_submission_reading_preview_page.cpp"
