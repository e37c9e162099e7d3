/*
 * Shows the import sheet, the export popover and the rename sheet, and hands back what the user
 * answered. Each show function is a coroutine that gives the panel service a builder lambda,
 * awaits the close and, for import and rename, unpacks the answer into an optional string. The
 * content widgets hold the panel by plain pointer, and their buttons or field end the wait by
 * closing it, with a string or with nothing. Clipboard work runs in coroutines of its own that can
 * outlast the widget, so they look at a QPointer after waiting. Messages for the page leave
 * through snackBarRequested.
 */
#include "features/chapter_page/presentation/chapter_editor_transfer_dialogs.h"

#include "core/spawn_logged.h"
#include "features/editor/presentation/editor_rename_field.h"
#include "features/story/domain/html_plain_text.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_panel.h"
#include "shell/app_popover.h"
#include "shell/app_sheet.h"
#include "shell/app_surface.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillory::chapter_page {

namespace {

// A panel belongs to the screen that opened it: it goes, unanswered, with that screen.
void closeTransferPanelWith(const QPointer<QWidget>& anchor, QWidget* content, app::AppPanel& panel) {
    // The screen can be gone by the time the content is built, and then there is no sender to
    // connect to.
    if (anchor.isNull()) return;
    app::AppPanel* handle = &panel;
    // The content is the connection's context, so the connection ends with it and the plain handle
    // is not used later. This holds as long as the content does not outlive its panel.
    QObject::connect(anchor.data(), &QObject::destroyed, content, [handle] { handle->close(); });
}

const QString kTransferLogTag = QStringLiteral("[ChapterTransfer] ");

// Plain text format switches off QLabel's guess at rich text, so a title with angle brackets shows
// them as typed. The label has no parent until a layout takes it.
QLabel* transferTitleLine(const QString& text, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setProperty("appText", QStringLiteral("titleMedium"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The property is set only for outlined buttons; the others keep it unset. The button is returned
// without a parent and gets one through the layout it joins.
QPushButton* transferButton(const QString& text, QLatin1String name, bool outlined) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString(name));
    if (outlined) button->setProperty("appButton", QStringLiteral("outlined"));
    return button;
}

// A field that grows with its text from the fewest lines to the most, then scrolls.
class TransferImportField final : public QPlainTextEdit {
public:
    // minLines must not exceed maxLines, because std::clamp in sizeHint needs ordered bounds.
    TransferImportField(int minLines, int maxLines, QWidget* parent)
        : QPlainTextEdit(parent), minLines_(minLines), maxLines_(maxLines) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // A new size hint has no effect until the layout asks for it, so each change in document
        // size calls updateGeometry. Without this the field would keep its old height while the
        // text grows.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateGeometry(); });
    }

    // With limits of 8 and 12, a text of 3 lines gets the height of 8, one of 10 gets 10, and one
    // of 40 gets 12 and scrolls.
    QSize sizeHint() const override {
        // The plain-text layout measures its height in lines.
        const int lines = int(std::ceil(document()->documentLayout()->documentSize().height()));
        return {QPlainTextEdit::sizeHint().width(), heightFor(std::clamp(lines, minLines_, maxLines_))};
    }
    // Holds the fewest lines as a floor, so a tight layout does not squeeze the field below them.
    QSize minimumSizeHint() const override {
        return {QPlainTextEdit::minimumSizeHint().width(), heightFor(minLines_)};
    }

private:
    // Turns a line count into widget pixels. The document margin and the frame lie both above and
    // below the text, so each counts twice: 8 lines at a spacing of 20, with a document margin of
    // 4 and no frame or contents margins, give 8 * 20 + 8 = 168.
    int heightFor(int lines) const {
        const QMargins margins = contentsMargins();
        return lines * fontMetrics().lineSpacing() + int(std::ceil(2 * document()->documentMargin())) +
               2 * frameWidth() + margins.top() + margins.bottom();
    }

    int minLines_;
    int maxLines_;
};

// A read-only box as tall as its text at the width it is given, up to a limit.
class TransferExportBox final : public QTextEdit {
public:
    TransferExportBox(int maxHeight, QWidget* parent) : QTextEdit(parent), maxHeight_(maxHeight) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // The cached height is keyed by width alone, so a change of text or formatting has to drop
        // it, or the box would keep the height of the old content.
        connect(document(), &QTextDocument::contentsChanged, this, [this] { measured_.reset(); });
    }

    bool hasHeightForWidth() const override { return true; }
    // Layouts ask this repeatedly, often with the same width, so the last answer is kept. Without
    // a frame and with a limit of 400, a text 120 high at this width gives 120 and one 900 high
    // gives 400.
    int heightForWidth(int width) const override {
        if (measured_ && measured_->first == width) return measured_->second;
        const int chrome = 2 * frameWidth();
        int height = maxHeight_;
        // Past a few thousand characters no width the popover allows keeps the text under the limit.
        if (document()->characterCount() < 2000) {
            // Measuring on a clone leaves the wrap width and layout of the displayed document
            // alone.
            const std::unique_ptr<QTextDocument> probe(document()->clone());
            // QTextDocument reads a text width of -1 as "do not wrap", so a width smaller than the
            // frame is raised to 1.
            probe->setTextWidth(std::max(1, width - chrome));
            height = std::min(maxHeight_, int(std::ceil(probe->size().height())) + chrome);
        }
        measured_ = {width, height};
        return height;
    }
    // Gives a height that fits the hinted width. The cache holds one width, so this call replaces
    // a measure taken for another.
    QSize sizeHint() const override {
        const int width = QTextEdit::sizeHint().width();
        return {width, heightForWidth(width)};
    }

protected:
    // A new font or style changes the height without a change of text. The measure is dropped
    // before the base class reacts, so a size query made during its handling measures afresh.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) measured_.reset();
        QTextEdit::changeEvent(event);
    }

private:
    int maxHeight_;
    // Width and height of the last measure; empty means measure again. It is mutable because the
    // const size queries fill it.
    mutable std::optional<std::pair<int, int>> measured_;
};

}  // namespace

// The whole code is compared, not its prefix: "EN" gives the English text, "en-US" the Chinese
// one.
QString chapterRenameFailedText(const QString& languageCode, const QString& error) {
    if (languageCode.toLower() == QLatin1String("en")) return QStringLiteral("Could not rename chapter: ") + error;
    return QStringLiteral("重命名章节失败：") + error;
}

// ---- import

ChapterImportContent::ChapterImportContent(std::shared_ptr<app::AppClipboardService> clipboard,
                                           app::AppPanel& panel, QWidget* parent)
    : QWidget(parent),
      clipboard_(std::move(clipboard)),
      field_(new TransferImportField(kMinLines, kMaxLines, this)) {
    setObjectName(QStringLiteral("chapterImportContent"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(transferTitleLine(texts.importContentTitle(), QStringLiteral("import-title")));

    field_->setObjectName(QString(kChapterImportFieldName));
    field_->setPlaceholderText(texts.importContentHint());
    layout->addWidget(field_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton* cancel = transferButton(texts.cancel(), kChapterImportCancelName, false);
    cancel->setFlat(true);  // the theme's text button
    buttons->addWidget(cancel);
    buttons->addStretch();
    QPushButton* paste = transferButton(texts.importFromClipboard(), kChapterImportPasteName, true);
    buttons->addWidget(paste);
    QPushButton* confirm = transferButton(texts.import(), kChapterImportConfirmName, false);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);

    // The click handlers copy this pointer, so the panel has to exist for as long as the buttons
    // can be clicked.
    app::AppPanel* handle = &panel;
    connect(cancel, &QPushButton::clicked, this, [handle] { handle->close(); });
    // The text is read at the click, not when the handler is connected. An empty field still
    // closes with a QString, which is how the awaiting side tells it from a cancel.
    connect(confirm, &QPushButton::clicked, this, [handle, field = field_] {
        handle->close(QVariant(field->toPlainText()));
    });
    // A slot cannot await, so the paste starts as a coroutine of its own, with a log prefix for
    // failures. The panel stays open meanwhile.
    connect(paste, &QPushButton::clicked, this, [this] {
        spawnLogged(pasteFromClipboard(), kTransferLogTag + QStringLiteral("paste failed: "));
    });
    // Focus given to this widget as a whole lands in the text field.
    setFocusProxy(field_);
}

void ChapterImportContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first call covers the time until the event loop runs again. The timer below has the
    // field as its context, so it does not fire on a field already destroyed.
    field_->setFocus(Qt::OtherFocusReason);
    // The panel hands the focus to its first widget after showing; take it back then.
    QTimer::singleShot(0, field_, [field = field_] { field->setFocus(Qt::OtherFocusReason); });
}

QCoro::Task<void> ChapterImportContent::pasteFromClipboard() {
    // The coroutine does not keep the widget alive, and the user may close the dialog during the
    // read. The QPointer turns null in that case.
    const QPointer<ChapterImportContent> self(this);
    // A copy in the coroutine's own frame keeps the service alive through the wait, even when the
    // widget and its member are gone.
    const std::shared_ptr<app::AppClipboardService> clipboard = clipboard_;
    app::AppClipboardContent content;
    if (clipboard) {
        QCoro::Task<app::AppClipboardContent> reading = clipboard->readContent();
        content = co_await reading;
    }
    // Must come before any use of a member or signal, since all of them belong to the widget that
    // may have been deleted.
    if (!self) co_return;
    if (!content.hasContent()) {
        Q_EMIT snackBarRequested(l10n::AppLocalizations::of().clipboardEmpty());
        co_return;
    }
    // A browser copy carries markup: its text, never its tags.
    QString text;
    if (content.htmlText && !content.htmlText->isEmpty()) text = story::HtmlPlainText::convert(*content.htmlText);
    // Reached with an empty text when there is no HTML or when its conversion yields nothing; the
    // plain text then takes over.
    if (text.isEmpty()) text = content.plainText.value_or(QString());
    // Content with neither form of text leaves what the user typed. Otherwise the whole field is
    // replaced, and setPlainText also clears its undo history.
    if (!text.isEmpty()) field_->setPlainText(text);
}

// ---- export

ChapterExportView::ChapterExportView(QString text, std::shared_ptr<app::AppClipboardService> clipboard,
                                     app::AppPanel& panel, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      clipboard_(std::move(clipboard)),
      box_(new TransferExportBox(kMaxTextHeight, this)) {
    setObjectName(QStringLiteral("chapterExportView"));
    setMaximumWidth(kMaxWidth);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    box_->setObjectName(QString(kChapterExportTextName));
    box_->setReadOnly(true);
    // Set after setReadOnly, which rewrites the interaction flags itself and would undo this
    // choice.
    box_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box_->setMaximumHeight(kMaxTextHeight);
    box_->setFrameShape(QFrame::NoFrame);
    // Starts invalid, so the palette fallback below applies both without a theme and with a theme
    // whose two surface colours are invalid. The ink starts from the palette and changes only for
    // a valid scheme colour.
    QColor fill;
    QColor ink = palette().color(QPalette::Text);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        const appearance::AppColorScheme& scheme = theme->scheme();
        fill = scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
        if (scheme.onSurface.isValid()) ink = scheme.onSurface;
    }
    if (!fill.isValid()) fill = palette().color(QPalette::Base);
    // HexArgb keeps the alpha channel of both colours. The first arg call fills %1 and %2
    // together, leaving %3 for the radius.
    box_->setStyleSheet(QStringLiteral("QTextEdit { background: %1; color: %2; border: none; border-radius: %3px; "
                                       "padding: 0px; }")
                            .arg(fill.name(QColor::HexArgb), ink.name(QColor::HexArgb))
                            .arg(kCornerRadius));
    // The inset is a document margin, with the style sheet's padding at zero, so it is part of the
    // document size that the box measures.
    box_->document()->setDocumentMargin(kTextPadding);
    // A box without text would collapse: an empty chapter shows one space.
    box_->setPlainText(text_.isEmpty() ? QStringLiteral(" ") : text_);
    // The line height is a block format, so it is merged after the text is set and covers the
    // blocks that then exist. Proportional heights are percentages: 1.6 * 100 = 160.
    QTextBlockFormat spacing;
    spacing.setLineHeight(kLineHeight * 100, QTextBlockFormat::ProportionalHeight);
    QTextCursor all(box_->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(spacing);
    layout->addWidget(box_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    QPushButton* copy = transferButton(texts.copy(), kChapterExportCopyName, true);
    buttons->addWidget(copy);
    QPushButton* done = transferButton(texts.done(), kChapterExportDoneName, false);
    buttons->addWidget(done);
    layout->addLayout(buttons);

    app::AppPanel* handle = &panel;
    connect(done, &QPushButton::clicked, this, [handle] { handle->close(); });
    // Copying leaves the popover open; only the done button closes it from here.
    connect(copy, &QPushButton::clicked, this, [this] {
        spawnLogged(copyToClipboard(), kTransferLogTag + QStringLiteral("copy failed: "));
    });
}

// Sends the stored text, not the box's content or selection, so the space shown for an empty
// chapter never reaches the clipboard. Without a service it ends with no message.
QCoro::Task<void> ChapterExportView::copyToClipboard() {
    const QPointer<ChapterExportView> self(this);
    const std::shared_ptr<app::AppClipboardService> clipboard = clipboard_;
    if (!clipboard) co_return;
    QCoro::Task<void> copying = clipboard->copyText(text_);
    co_await copying;
    // The message follows only a copy that finished without an exception, and only while the view
    // still exists.
    if (self) Q_EMIT self->snackBarRequested(l10n::AppLocalizations::of().copied());
}

// ---- rename

ChapterRenameContent::ChapterRenameContent(const QString& currentTitle, app::AppPanel& panel, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("chapterRenameContent"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* title = transferTitleLine(texts.editorRenameAction(), QStringLiteral("rename-title"));
    // In line with the field, which keeps its own inset.
    title->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(title);
    app::AppPanel* handle = &panel;
    // The field reports through this callback, and the renamed text becomes the panel's answer.
    // The title length limit is passed on for the field to apply.
    field_ = new editor::EditorRenameField(currentTitle, texts.save(), QStringLiteral("Untitled"), kMaxTitleLength,
                                           [handle](const QString& renamed) { handle->close(QVariant(renamed)); },
                                           this);
    layout->addWidget(field_);
    setFocusProxy(field_);
}

// ---- showing

namespace {

// A titled, dismissible sheet with a drag handle.
app::AppSheetConfig transferSheetConfig(QString title, double maxWidth, QString contentKey) {
    // Shared by import and rename, which differ in title, width and content key.
    app::AppSheetConfig config;
    config.title = std::move(title);
    config.maxWidth = maxWidth;
    config.showDragHandle = true;
    config.showHeader = true;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentTopPadding = 12;
    config.contentKey = std::move(contentKey);
    return config;
}

}  // namespace

// The parameters are taken by value because the coroutine suspends: its frame keeps copies, while
// references could dangle before it resumes.
QCoro::Task<std::optional<QString>> showChapterImportDialog(QPointer<QWidget> anchor,
                                                            std::shared_ptr<app::AppClipboardService> clipboard,
                                                            ChapterTransferNotice notice) {
    if (anchor.isNull()) co_return std::nullopt;
    app::AppSheetConfig config = transferSheetConfig(l10n::AppLocalizations::of().importContentTitle(), 720,
                                                     QStringLiteral("chapterImport"));
    // The builder copies its captures and stays in this frame until the panel closes. An empty
    // notice is not connected, since calling an empty std::function throws.
    const app::AppPanelContent content = [anchor, clipboard, notice](app::AppPanel& panel) -> QWidget* {
        auto* body = new ChapterImportContent(clipboard, panel);
        if (notice) QObject::connect(body, &ChapterImportContent::snackBarRequested, body, notice);
        closeTransferPanelWith(anchor, body, panel);
        return body;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(anchor.data()), std::move(config), content);
    const std::optional<QVariant> answer = co_await shown;
    // A close without a value, as from the cancel button, gives no string and so no result.
    // Confirming an empty field passes this test and returns an empty string, so callers must tell
    // the two apart.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

QCoro::Task<void> showChapterExportView(QPointer<QWidget> anchor, QString title, QString text,
                                        std::shared_ptr<app::AppClipboardService> clipboard,
                                        ChapterTransferNotice notice) {
    if (anchor.isNull()) co_return;
    app::AppPopoverConfig config;
    config.title = std::move(title);
    config.maxWidth = ChapterExportView::kMaxWidth;
    // Captures the text by copy, so the view does not depend on the caller's string.
    const app::AppPanelContent content = [anchor, text, clipboard, notice](app::AppPanel& panel) -> QWidget* {
        auto* view = new ChapterExportView(text, clipboard, panel);
        if (notice) QObject::connect(view, &ChapterExportView::snackBarRequested, view, notice);
        closeTransferPanelWith(anchor, view, panel);
        return view;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppPopover::show(content, std::move(config), app::AppSurfaceContext::of(anchor.data()));
    // The result is dropped: the wait only tells the caller that the popover has closed.
    co_await shown;
}

QCoro::Task<std::optional<QString>> showChapterRenameSheet(QPointer<QWidget> anchor, QString currentTitle) {
    if (anchor.isNull()) co_return std::nullopt;
    app::AppSheetConfig config = transferSheetConfig(l10n::AppLocalizations::of().editorRenameAction(), 640,
                                                     QStringLiteral("chapterRename"));
    // No notice is wired here, as the rename content has no snack bar signal.
    const app::AppPanelContent content = [anchor, currentTitle](app::AppPanel& panel) -> QWidget* {
        auto* body = new ChapterRenameContent(currentTitle, panel);
        closeTransferPanelWith(anchor, body, panel);
        return body;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(anchor.data()), std::move(config), content);
    const std::optional<QVariant> answer = co_await shown;
    // Only a close that carries a string counts as a new title; dismissal and the anchor's
    // destruction both end here with nothing.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace quillory::chapter_page

#include "moc_chapter_editor_transfer_dialogs.cpp"
