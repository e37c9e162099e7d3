/*
 * Shows a small form for a chapter's title and summary and returns the edited pair to the caller.
 * The coroutine at the end opens the form in a panel and waits. Submitting trims both texts, hands
 * them to the callback, which stores them in a shared answer, and closes the panel. A blank title
 * cannot be submitted, and a form closed without submitting gives no result.
 */
#include "features/library/presentation/library_chapter_meta_sheet.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_sheet.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillory::library {
namespace {

constexpr int kMetaSheetSaveSide = 40;
constexpr int kMetaSheetSummaryMinLines = 3;
constexpr int kMetaSheetSummaryMaxLines = 6;

// The filled check-mark button beside the title.
class MetaSheetSaveButton final : public QAbstractButton {
public:
    explicit MetaSheetSaveButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("chapter-meta-save"));
        setFixedSize(kMetaSheetSaveSide, kMetaSheetSaveSide);
        setCursor(Qt::PointingHandCursor);
        const QString save = l10n::AppLocalizations::of().save();
        // The button paints only an icon, so the tool tip and the accessible name are where its
        // meaning appears as text.
        setToolTip(save);
        setAccessibleName(save);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Colours are read at each paint rather than stored, so a repaint picks up the current
        // scheme.
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? scheme.primary : appearance::withAlpha(scheme.onSurface, 0.12));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        // A translucent layer over the fill marks interaction. Pressed, at 0.16, takes precedence
        // over hover, at 0.08, and a disabled button shows neither.
        if (isEnabled() && (isDown() || underMouse())) {
            painter.setBrush(appearance::withAlpha(scheme.onPrimary, isDown() ? 0.16 : 0.08));
            painter.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        const QColor ink = isEnabled() ? scheme.onPrimary : appearance::withAlpha(scheme.onSurface, 0.38);
        // Centres the 22-pixel icon in the 40-pixel button: (40 - 22) / 2 leaves 9 pixels on each
        // side.
        appearance::AppIcon::icon(appearance::AppIconRole::check, ink, 22)
            .paint(&painter, QRect((width() - 22) / 2, (height() - 22) / 2, 22, 22));
    }
};

// A summary field that grows with its text from three lines to six, then scrolls.
class MetaSheetSummaryField final : public QPlainTextEdit {
public:
    explicit MetaSheetSummaryField(QWidget* parent) : QPlainTextEdit(parent) {
        // With a fixed vertical policy the layout takes the height from sizeHint. The connection
        // below makes it ask again whenever the document's size changes; without it the field
        // would keep its old height while typing.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateGeometry(); });
    }

    QSize sizeHint() const override {
        // The plain-text layout measures its height in lines.
        const int lines = int(std::ceil(document()->documentLayout()->documentSize().height()));
        // One line of text still gives a height of three lines, four give four, and nine give six
        // with the rest reached by scrolling.
        return {QPlainTextEdit::sizeHint().width(),
                heightFor(std::clamp(lines, kMetaSheetSummaryMinLines, kMetaSheetSummaryMaxLines))};
    }
    QSize minimumSizeHint() const override {
        return {QPlainTextEdit::minimumSizeHint().width(), heightFor(kMetaSheetSummaryMinLines)};
    }

private:
    // Adds to the text lines everything around them: the document margin and the frame on both
    // sides, plus the contents margins. Three lines of 20 pixels, a document margin of 4, a frame
    // of 1 and no contents margins make 60 + 8 + 2 = 70.
    int heightFor(int lines) const {
        const QMargins margins = contentsMargins();
        return lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) + margins.top() +
               margins.bottom() + 2 * frameWidth();
    }
};

}  // namespace

LibraryChapterMetaSheet::LibraryChapterMetaSheet(const NouvraChapter& chapter,
                                                 std::function<void(const LibraryChapterMetaResult&)> onSubmit,
                                                 QWidget* parent)
    : QWidget(parent), onSubmit_(std::move(onSubmit)) {
    setObjectName(QStringLiteral("chapter-meta-sheet"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    title_ = new QLineEdit(chapter.title, this);
    title_->setObjectName(QStringLiteral("chapter-meta-title"));
    title_->setPlaceholderText(texts.chapterTitleLabel());
    // A line edit cuts existing text to the limit, so a longer stored title is already shortened
    // when the form appears.
    title_->setMaxLength(kMaxTitleLength);
    title_->selectAll();
    row->addWidget(title_, 1);
    save_ = new MetaSheetSaveButton(this);
    row->addWidget(save_, 0, Qt::AlignVCenter);
    column->addLayout(row);

    summary_ = new MetaSheetSummaryField(this);
    summary_->setObjectName(QStringLiteral("chapter-meta-summary"));
    summary_->setPlaceholderText(texts.summaryLabel());
    // A chapter without a summary shows an empty field, and submit returns an empty string for it,
    // not a missing value.
    summary_->setPlainText(chapter.summary.value_or(QString()));
    // Tab leaves the field rather than indenting the summary.
    summary_->setTabChangesFocus(true);
    column->addWidget(summary_);
    // Focus given to the sheet as a whole lands in the title.
    setFocusProxy(title_);

    connect(title_, &QLineEdit::textChanged, this, [this] { updateSaveButton(); });
    connect(title_, &QLineEdit::returnPressed, this, [this] { submit(); });
    connect(save_, &QAbstractButton::clicked, this, [this] { submit(); });
    // Needed once by hand, because the title was filled in before textChanged was connected.
    updateSaveButton();
}

void LibraryChapterMetaSheet::showEvent(QShowEvent* event) {
    // Runs on each show, not just the first. Selecting the whole title lets typing replace it.
    QWidget::showEvent(event);
    // After the panel has placed its own first focus.
    QMetaObject::invokeMethod(
        this,
        [this] {
            title_->setFocus(Qt::OtherFocusReason);
            title_->selectAll();
        },
        Qt::QueuedConnection);
}

void LibraryChapterMetaSheet::updateSaveButton() { save_->setEnabled(!busy_ && !title_->text().trimmed().isEmpty()); }

void LibraryChapterMetaSheet::submit() {
    // Checked again here because Return in the title field calls submit without going through the
    // button's enabled state.
    if (busy_) return;
    const QString title = title_->text().trimmed();
    if (title.isEmpty()) return;
    // Set before the callback, which closes the panel. It stays set afterwards, so a second Return
    // or click cannot submit twice.
    busy_ = true;
    updateSaveButton();
    if (onSubmit_) onSubmit_({title, summary_->toPlainText().trimmed()});
}

QCoro::Task<std::optional<LibraryChapterMetaResult>> showLibraryChapterMetaSheet(QWidget* anchor,
                                                                                 NouvraChapter chapter) {
    // The anchor can be destroyed while the panel is open, so it is held weakly. The chapter is
    // taken by value and lives in the coroutine's frame across the wait.
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("libraryEditChapterAction"));
    config.contentKey = QStringLiteral("chapterMeta");
    // The answer stays here; the panel closes with a mark only.
    const auto answer = std::make_shared<std::optional<LibraryChapterMetaResult>>();
    const app::AppPanelContent content = [owner, chapter, answer](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        auto* sheet = new LibraryChapterMetaSheet(chapter, [handle, answer](const LibraryChapterMetaResult& result) {
            *answer = result;
            handle->close(QVariant(true));
        });
        // The sheet goes, unanswered, with the screen that opened it.
        if (!owner.isNull()) QObject::connect(owner.data(), &QObject::destroyed, sheet, [handle] { handle->close(); });
        return sheet;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(owner.data()), std::move(config), content);
    const std::optional<QVariant> closed = co_await shown;
    // If the opening screen has gone, the result is dropped even when the form was submitted.
    if (!closed || owner.isNull()) co_return std::nullopt;
    // Only a submit fills the answer, so a panel closed in some other way with a value still gives
    // an empty result.
    const std::optional<LibraryChapterMetaResult> result = *answer;
    co_return result;
}

}  // namespace quillory::library

#include "moc_library_chapter_meta_sheet.cpp"
