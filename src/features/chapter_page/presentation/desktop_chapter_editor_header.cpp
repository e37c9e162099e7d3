/*
 * Shows a chapter's number, title, save state and word count in one fixed-height bar and runs the
 * in-place rename. Fresh values enter through setValues, are stored whole, and sync copies them
 * into the child widgets, restyling first when the theme's scheme or text scale differs from the
 * one last applied. Two flags steer the title area: editing_ swaps the label for the field, and
 * renaming_ locks the field while a coroutine awaits the page's rename callback. commitEdit starts
 * that coroutine under a new generation number, so a result that arrives after a cancel or a newer
 * rename is dropped. Clicks on the save state come in through the event filter.
 */
#include "features/chapter_page/presentation/desktop_chapter_editor_header.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/editor/presentation/editor_save_status_dot.h"
#include "l10n/placeholders.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/app_busy_indicator.h"

#include <QBoxLayout>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <utility>

namespace quillory::chapter_page {

namespace {

const QString kHeaderLogTag = QStringLiteral("[DesktopChapterEditorHeader] ");

constexpr int kHeaderColumnGap = 18;
constexpr int kHeaderStatusGap = 16;
constexpr int kHeaderNumberGap = 3;
constexpr int kHeaderEditorMaxWidth = 380;
constexpr int kHeaderEditorHeight = 40;
constexpr int kHeaderButtonSide = 26;
constexpr int kHeaderIconSide = 16;
constexpr int kHeaderSpinnerSide = 13;
constexpr int kHeaderDotSide = 8;
// Multiplied by the theme's text scale in applyScheme, while the field's size is used as it
// stands. At a scale of 1.5 the title is 36 pixels and the field's text stays at 22, because the
// box around it has a fixed height of 40.
constexpr double kHeaderTitlePixels = 24;
constexpr int kHeaderInputPixels = 22;
constexpr double kHeaderLetterSpacing = -0.2;

// The letter spacing is in pixels, not a percentage. Sizes below 1 are raised to 1, since QFont
// refuses a pixel size of zero or less.
QFont headerFont(const QFont& base, int pixelSize, int weight, double letterSpacing = 0) {
    QFont font = base;
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Starts from the widget's own palette, so its other roles keep their colours.
void headerSetTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget.setPalette(palette);
}

// The parent owns the button. It comes without icon, text or tooltip: applyScheme and sync supply
// those, and again after a theme or language change.
QToolButton* headerIconButton(const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setFixedSize(kHeaderButtonSide, kHeaderButtonSide);
    button->setIconSize(QSize(kHeaderIconSide, kHeaderIconSide));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// Children are built after the widget they sit in, which works because the class declares the
// members in this same order; moving a declaration would pass an unset parent. dot_ starts null
// because it needs the theme's scheme and is made in the body, before sync uses it.
DesktopChapterEditorHeader::DesktopChapterEditorHeader(DesktopChapterEditorHeaderValues values, QWidget* parent)
    : QWidget(parent),
      values_(std::move(values)),
      row_(new QHBoxLayout(this)),
      numberLabel_(new cards::ElidedLabel(QString(), 1, this)),
      titleArea_(new QWidget(this)),
      titleLabel_(new cards::ElidedLabel(QString(), 1, titleArea_)),
      editorBox_(new QWidget(titleArea_)),
      input_(new QLineEdit(editorBox_)),
      confirm_(headerIconButton(QStringLiteral("desktop-chapter-title-confirm"), editorBox_)),
      cancel_(headerIconButton(QStringLiteral("desktop-chapter-title-cancel"), editorBox_)),
      spinner_(new controls::AppBusyIndicator(kHeaderSpinnerSide, confirm_)),
      status_(new QWidget(this)),
      dot_(nullptr),
      statusText_(new QLabel(status_)),
      wordCount_(new QLabel(this)) {
    setObjectName(QStringLiteral("desktop-chapter-editor-header"));
    setFixedHeight(kHeight);

    numberLabel_->setObjectName(QStringLiteral("desktop-chapter-number"));
    titleLabel_->setObjectName(QStringLiteral("desktop-chapter-title"));
    editorBox_->setObjectName(QStringLiteral("desktop-chapter-title-editor"));
    // The box paints its own fill and border from its style sheet.
    editorBox_->setAttribute(Qt::WA_StyledBackground);
    editorBox_->setMaximumWidth(kHeaderEditorMaxWidth);
    editorBox_->setFixedHeight(kHeaderEditorHeight);
    editorBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Hidden explicitly, so showing the header does not show the box with it. This matches
    // editing_ starting out false.
    editorBox_->hide();
    input_->setObjectName(QStringLiteral("desktop-chapter-title-input"));
    input_->setMaxLength(kTitleMaxLength);
    input_->installEventFilter(this);

    auto* editorRow = new QHBoxLayout(editorBox_);
    editorRow->setContentsMargins(12, 0, 7, 0);
    editorRow->setSpacing(4);
    editorRow->addWidget(input_, 1);
    editorRow->addWidget(confirm_);
    editorRow->addWidget(cancel_);

    auto* spinnerRow = new QHBoxLayout(confirm_);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    // The spinner lies inside the confirm button, centred over the spot where the check icon is
    // drawn.
    spinnerRow->addWidget(spinner_, 0, Qt::AlignCenter);
    spinner_->hide();

    auto* titleRow = new QHBoxLayout(titleArea_);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    // One of these two is visible at a time and a hidden widget takes no room in a layout, so each
    // can use the row in turn. The box stops growing at its maximum width.
    titleRow->addWidget(titleLabel_, 1);
    titleRow->addWidget(editorBox_, 1);
    // What the box leaves of a wide header stays empty after it.
    titleRow->addStretch(0);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kHeaderNumberGap);
    // With the matching stretch at the end, this keeps the number and title centred in the bar's
    // height, also when the number label is hidden and the title stands alone.
    column->addStretch(1);
    column->addWidget(numberLabel_);
    column->addWidget(titleArea_);
    column->addStretch(1);

    const appearance::AppTheme& theme = cards::cardTheme();
    dot_ = new editor::EditorSaveStatusDot(editor::EditorSaveStatus::saved, theme.scheme(), kHeaderDotSide, status_);
    dot_->setObjectName(QStringLiteral("desktop-editor-save-status"));
    status_->setObjectName(QStringLiteral("desktop-editor-save-status-button"));
    statusText_->setObjectName(QStringLiteral("desktop-editor-save-status-text"));
    statusText_->setTextFormat(Qt::PlainText);
    wordCount_->setObjectName(QStringLiteral("desktop-editor-word-count"));
    wordCount_->setTextFormat(Qt::PlainText);
    // Clicks on the dot or its text reach the unit, which answers them.
    status_->installEventFilter(this);
    auto* statusRow = new QHBoxLayout(status_);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(6);
    statusRow->addWidget(dot_, 0, Qt::AlignVCenter);
    statusRow->addWidget(statusText_, 0, Qt::AlignVCenter);

    row_->setSpacing(0);
    // The title column takes all spare width; the save state and the word count keep the size of
    // their text.
    row_->addLayout(column, 1);
    row_->addSpacing(kHeaderColumnGap);
    row_->addWidget(status_, 0, Qt::AlignVCenter);
    row_->addSpacing(kHeaderStatusGap);
    row_->addWidget(wordCount_, 0, Qt::AlignVCenter);

    connect(input_, &QLineEdit::returnPressed, this, &DesktopChapterEditorHeader::commitEdit);
    connect(confirm_, &QToolButton::clicked, this, &DesktopChapterEditorHeader::commitEdit);
    connect(cancel_, &QToolButton::clicked, this, &DesktopChapterEditorHeader::cancelEdit);

    // sync never writes to the field, so its first text is set here.
    input_->setText(values_.title);
    // textScale_ is still 0 at this point, so unless the theme's own scale is 0 this call also
    // runs applyScheme for the first time.
    sync();
}

DesktopChapterEditorHeader::~DesktopChapterEditorHeader() = default;

// Compares the whole code without regard to case: "EN" counts as English, "en-US" does not and
// gets the Chinese texts.
bool DesktopChapterEditorHeader::usesEnglish(const QString& languageCode) {
    return languageCode.toLower() == QLatin1String("en");
}

// The order of the tests is the priority. During a retry, with both saving and failed set, the
// text is "Saving"; with failed and dirty set, it is the failure.
QString DesktopChapterEditorHeader::saveStatusText(bool saving, bool failed, bool dirty, bool english) {
    if (saving) return english ? QStringLiteral("Saving") : QStringLiteral("保存中");
    if (failed) return english ? QStringLiteral("Save failed · Retry") : QStringLiteral("保存失败 · 点击重试");
    if (dirty) return english ? QStringLiteral("Unsaved") : QStringLiteral("未保存");
    return english ? QStringLiteral("Saved") : QStringLiteral("已保存");
}

// Only English needs a singular and a plural form; in Chinese the number is followed by the same
// character for every count, as in "1 字" and "200 字".
QString DesktopChapterEditorHeader::wordCountText(qint64 count, bool english) {
    return english ? l10n::countedNoun(count, u"word", u"words")
                   : QString::number(count) + QStringLiteral(" 字");
}

void DesktopChapterEditorHeader::setValues(DesktopChapterEditorHeaderValues values) {
    // Compared before the move below overwrites the old title.
    const bool titleChanged = values.title != values_.title;
    values_ = std::move(values);
    // While the field is open it keeps what the author typed.
    if (titleChanged && !editing_) input_->setText(values_.title);
    // A chapter that turns read-only closes an open field. A rename already running is left to
    // finish on its own. The new values must be stored first, because cancelEdit puts
    // values_.title back into the field.
    if (values_.readOnly && editing_ && !renaming_) cancelEdit();
    sync();
}

// Records the scheme and scale it applied, which sync compares against to skip this work when
// neither has changed. Whatever depends on the save state or the language is left to sync.
void DesktopChapterEditorHeader::applyScheme() {
    const appearance::AppTheme& theme = cards::cardTheme();
    scheme_ = theme.scheme();
    textScale_ = theme.textScale();
    const appearance::AppColorScheme& s = scheme_;
    const appearance::AppTextStyle& small = theme.textStyles().bodySmall;

    numberLabel_->setFont(headerFont(font(), small.pixelSize, 500, 0.2));
    numberLabel_->setColour(s.onSurfaceVariant);
    titleLabel_->setFont(headerFont(font(), qRound(kHeaderTitlePixels * textScale_), 600, kHeaderLetterSpacing));
    titleLabel_->setColour(s.onSurface);
    // Must follow the label's setFont, since the size hint depends on the font. Taking the larger
    // height keeps the bar still when label and field swap: a hint of 33 gives 40, a hint of 53
    // gives 53.
    titleArea_->setFixedHeight(std::max(kHeaderEditorHeight, titleLabel_->sizeHint().height()));
    statusText_->setFont(headerFont(font(), small.pixelSize, 500));
    wordCount_->setFont(headerFont(font(), small.pixelSize, 500));
    // The save state's text gets no colour here, because its colour depends on whether the save
    // failed; sync sets it.
    headerSetTextColour(*wordCount_, s.onSurfaceVariant);
    dot_->setScheme(s);

    input_->setFont(headerFont(font(), kHeaderInputPixels, 600, kHeaderLetterSpacing));
    // Replaces the theme's framed field: the box around it is the frame.
    editorBox_->setStyleSheet(
        QStringLiteral("#desktop-chapter-title-editor { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       "QLineEdit { background: transparent; border: none; padding: 0px; min-height: 0px; "
                       "color: %3; selection-background-color: %4; selection-color: %5; }"
                       "QToolButton { border: none; border-radius: 8px; padding: 0px; }"
                       "#desktop-chapter-title-confirm { background: %6; }"
                       "#desktop-chapter-title-confirm:hover { background: %7; }"
                       "#desktop-chapter-title-cancel { background: transparent; }"
                       "#desktop-chapter-title-cancel:hover { background: %8; }")
            .arg(appearance::styleSheetColor(appearance::withAlpha(s.surfaceContainerHighest, 0.35)),
                 appearance::styleSheetColor(appearance::withAlpha(s.primary, 0.45)),
                 appearance::styleSheetColor(s.onSurface), appearance::styleSheetColor(s.primary),
                 appearance::styleSheetColor(s.onPrimary),
                 appearance::styleSheetColor(appearance::withAlpha(s.primary, 0.14)),
                 appearance::styleSheetColor(appearance::withAlpha(s.primary, 0.22)),
                 appearance::styleSheetColor(appearance::withAlpha(s.onSurface, 0.08))));
    QPalette inputPalette = input_->palette();
    inputPalette.setColor(QPalette::PlaceholderText, appearance::withAlpha(s.onSurfaceVariant, 0.7));
    input_->setPalette(inputPalette);
    cancel_->setIcon(
        appearance::AppIcon::icon(appearance::AppIconRole::close, s.onSurfaceVariant, kHeaderIconSide));
    // During a rename the check must stay away, or a theme change would draw it under the spinner.
    // setRenaming(false) brings it back in the colour of the current scheme_.
    if (!renaming_) {
        confirm_->setIcon(
            appearance::AppIcon::icon(appearance::AppIconRole::check, s.primary, kHeaderIconSide));
    }
}

// Brings every child in line with values_ and can be run again at any time. It leaves the field's
// text and both flags alone, so a rename in progress is not disturbed.
void DesktopChapterEditorHeader::sync() {
    const appearance::AppTheme& theme = cards::cardTheme();
    // Runs first because the status colour below reads scheme_. A theme change therefore shows up
    // at the next sync.
    if (theme.scheme() != scheme_ || theme.textScale() != textScale_) applyScheme();
    const bool english = usesEnglish(values_.languageCode);

    // Insets arrive as fractions and are rounded to whole pixels, so 12.5 becomes 13.
    row_->setContentsMargins(qRound(values_.leftInset), 0, qRound(values_.rightInset), 0);
    numberLabel_->setText(values_.numberLabel);
    numberLabel_->setVisible(!text::isBlank(values_.numberLabel));

    titleLabel_->setText(values_.title);
    if (values_.readOnly) {
        // With no rename to offer, the tooltip gives the title itself, and the empty handler
        // removes a click action left by an earlier, writable state.
        titleLabel_->setToolTip(values_.title);
        titleLabel_->setOnTap({});
    } else {
        titleLabel_->setToolTip(english ? QStringLiteral("Click to rename chapter")
                                        : QStringLiteral("点击标题即可重命名"));
        titleLabel_->setOnTap([this] { beginEdit(); });
    }
    input_->setPlaceholderText(english ? QStringLiteral("Chapter title") : QStringLiteral("章节标题"));
    const QString confirmText = english ? QStringLiteral("Save title") : QStringLiteral("确认标题");
    const QString cancelText = english ? QStringLiteral("Cancel") : QStringLiteral("取消");
    confirm_->setToolTip(confirmText);
    // These buttons carry only an icon, so a screen reader needs the name spelled out.
    confirm_->setAccessibleName(confirmText);
    cancel_->setToolTip(cancelText);
    cancel_->setAccessibleName(cancelText);

    const QString statusText = saveStatusText(values_.saving, values_.failed, values_.dirty, english);
    const QString statusTip = values_.failed
                                  ? (english ? QStringLiteral("Click to retry save") : QStringLiteral("点击重试保存"))
                                  : statusText;
    // The dot has no state of its own for a failure: failed and dirty both show as unsaved. With
    // failed set and no save running, the text and its error colour make the difference.
    dot_->setStatus(values_.saving                     ? editor::EditorSaveStatus::saving
                    : values_.failed || values_.dirty ? editor::EditorSaveStatus::unsaved
                                                      : editor::EditorSaveStatus::saved);
    dot_->setAccessibleName(statusText);
    statusText_->setText(statusText);
    headerSetTextColour(*statusText_, values_.failed && !values_.saving ? scheme_.error : scheme_.onSurfaceVariant);
    // The casts give the list one element type; a braced list of different pointer types would not
    // compile here.
    for (QWidget* part : {status_, static_cast<QWidget*>(dot_), static_cast<QWidget*>(statusText_)}) {
        part->setToolTip(statusTip);
    }
    // The hand appears under the same condition, values_.failed, that makes eventFilter react to a
    // click.
    status_->setCursor(values_.failed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    wordCount_->setText(wordCountText(values_.wordCount, english));
    // The header paints its own background from values_, and no child's setter would repaint it.
    update();
}

// Switches the flag and the visibility only. Callers decide what the field holds and who has the
// focus.
void DesktopChapterEditorHeader::setEditing(bool editing) {
    editing_ = editing;
    titleLabel_->setVisible(!editing);
    editorBox_->setVisible(editing);
}

// While this is on, the field and both buttons are disabled, so a rename in progress is cancelled
// by a call to cancelEdit rather than by a click.
void DesktopChapterEditorHeader::setRenaming(bool renaming) {
    renaming_ = renaming;
    input_->setEnabled(!renaming);
    confirm_->setEnabled(!renaming);
    cancel_->setEnabled(!renaming);
    // The spinner takes the check's place while the rename runs.
    confirm_->setIcon(renaming ? QIcon()
                               : appearance::AppIcon::icon(appearance::AppIconRole::check, scheme_.primary,
                                                           kHeaderIconSide));
    spinner_->setVisible(renaming);
}

void DesktopChapterEditorHeader::beginEdit() {
    if (values_.readOnly || renaming_) return;
    // Each opening starts from the current title, not from text left over from an earlier edit.
    input_->setText(values_.title);
    setEditing(true);
    // The field can take the focus only once it is shown.
    QTimer::singleShot(0, this, [this] {
        // The edit may have been cancelled between the click and this later turn of the event
        // loop. If the header itself is gone, Qt drops the call, because it is the timer's
        // context.
        if (!editing_) return;
        input_->setFocus(Qt::OtherFocusReason);
        input_->selectAll();
    });
}

void DesktopChapterEditorHeader::cancelEdit() {
    input_->setText(values_.title);
    input_->clearFocus();
    setEditing(false);
    // Clearing renaming_ is what makes runRename ignore its result. The page's callback is not
    // stopped and may still rename the chapter.
    if (renaming_) setRenaming(false);
}

void DesktopChapterEditorHeader::commitEdit() {
    // Return and the check button both lead here, so a second press during a rename must do
    // nothing.
    if (renaming_) return;
    const QString title = text::trimmed(input_->text());
    if (title.isEmpty()) {
        cancelEdit();
        return;
    }
    // Both sides are trimmed, so spaces around the stored title do not count as a change: a stored
    // " Dawn " and a typed "Dawn" only close the field.
    if (title == text::trimmed(values_.title)) {
        input_->clearFocus();
        setEditing(false);
        return;
    }
    // Has to come before the coroutine starts. A QCoro task runs at once up to its first
    // suspension, so a callback that finishes immediately would otherwise find renaming_ false,
    // give up, and leave the field locked afterwards.
    setRenaming(true);
    spawnLogged(runRename(values_.rename, title, ++renameGeneration_), kHeaderLogTag + QStringLiteral("rename: "));
}

// Takes its arguments by value because they must live in the coroutine's frame: setValues may
// replace values_.rename while this one is suspended.
QCoro::Task<void> DesktopChapterEditorHeader::runRename(std::function<QCoro::Task<bool>(QString)> rename,
                                                         QString title, int generation) {
    // The header can be destroyed during the await, so self is tested before any member is read
    // afterwards.
    const QPointer<DesktopChapterEditorHeader> self(this);
    bool renamed = false;
    try {
        // Without a callback renamed stays false, which ends like a refused rename.
        if (rename) {
            QCoro::Task<bool> renaming = rename(title);
            renamed = co_await renaming;
        }
    } catch (...) {
        // An exception is logged and then treated like a result of false.
        qWarning().noquote().nospace() << kHeaderLogTag << "rename failed: "
                                       << describeException(std::current_exception()).text;
    }
    // A cancelled or superseded rename leaves the field alone.
    if (!self || generation != renameGeneration_ || !renaming_) co_return;
    setRenaming(false);
    // After a failure the field stays open, unlocked and with the typed text, so the author can
    // try again.
    if (!renamed) co_return;
    setEditing(false);
    // Leaves the field with the trimmed text. The label is not touched; it shows the new title
    // once setValues brings it.
    input_->setText(title);
    input_->clearFocus();
}

bool DesktopChapterEditorHeader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_) {
        // Qt asks with ShortcutOverride before it runs a shortcut; accepting that event makes the
        // key arrive as an ordinary KeyPress instead.
        const bool escape = (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (escape && editing_) {
            // The field keeps Escape from the window's shortcuts and spends it on cancelling.
            event->accept();
            // One Escape arrives twice, first as the override and then as the press. Cancelling at
            // the override would clear editing_, and the press that follows would pass through to
            // the window.
            if (event->type() == QEvent::KeyPress) cancelEdit();
            return true;
        }
    } else if (watched == status_ && values_.failed) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            // Accepting the press makes the unit the receiver of the matching release, where the
            // retry happens.
            event->accept();
            // As with a button, letting go outside the unit calls the retry off.
            if (event->type() == QEvent::MouseButtonRelease && status_->rect().contains(mouse->position().toPoint()) &&
                values_.retry) {
                // A copy: the retry may hand the header new values while it runs.
                const std::function<void()> retry = values_.retry;
                retry();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopChapterEditorHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A missing background colour falls back to the scheme's surface.
    painter.fillRect(rect(), values_.background.isValid() ? values_.background : scheme_.surface);
    const QColor border = scheme_.outlineVariant.isValid() ? scheme_.outlineVariant : scheme_.outline;
    // A line one pixel high along the bottom edge: with a height of 72 it fills row 71.
    painter.fillRect(QRect(0, height() - 1, width(), 1), appearance::withAlpha(border, 0.16));
}

}  // namespace quillory::chapter_page

#include "moc_desktop_chapter_editor_header.cpp"
