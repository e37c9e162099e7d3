/*
 * Asks the board's two questions in modal-style panels and hands the answers back through
 * coroutines. Each show builds a content callback, opens the panel with it and waits; the widgets
 * write what the user enters into a shared draft as it changes, and the draft is read once the
 * panel has answered. The helpers at the top give both dialogs the same width, palette, field
 * height and answer row. If the owner widget is destroyed while a panel is open, the panel is
 * closed.
 */
#include "features/story_bible/presentation/foreshadowing_board_dialogs.h"

#include "core/text.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace quillory::story_bible {
namespace {

constexpr int kForeshadowingDialogWidth = 440;
constexpr int kForeshadowingFieldLines = 3;

app::AppPanelOptions boardPanelOptions(const QString& name, const QString& title, const QPalette& colours) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = name;
    options.showAlertTitle = true;
    options.title = title;
    options.contentPadding = QMargins(24, 16, 24, 16);
    // The maximum covers the padding as well as the content: 440 + 24 + 24 = 488. A limit of 440
    // would be too narrow for the column, whose minimum width is already 440.
    options.maxWidth = kForeshadowingDialogWidth + options.contentPadding.left() + options.contentPadding.right();
    options.palette = colours;
    return options;
}

// Before a theme exists the panel borrows the owner's palette, so owner must still be alive when
// this is called.
QPalette boardPanelPalette(const QWidget& owner) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme != nullptr ? theme->palette() : owner.palette();
}

QLabel* boardFieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("appText", QStringLiteral("bodySmall"));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A plain multi-line field of at most three visible lines.
QPlainTextEdit* boardThreeLineField(const QString& name, const QString& text, QWidget* parent) {
    auto* field = new QPlainTextEdit(text, parent);
    field->setObjectName(name);
    // Tab moves on to the next control instead of typing a tab character, so the answer buttons
    // stay reachable from the keyboard.
    field->setTabChangesFocus(true);
    // The height is three lines plus the document margin and the frame, both counted twice for top
    // and bottom. With a line spacing of 17, a margin of 4 and a frame of 1 that is 51 + 8 + 2 =
    // 61 pixels; longer text scrolls.
    const int lines = QFontMetrics(field->font()).lineSpacing() * kForeshadowingFieldLines;
    field->setFixedHeight(lines + 2 * int(field->document()->documentMargin()) + 2 * field->frameWidth());
    return field;
}

// Returns the content widget without a parent, for the content callback to pass on to the panel.
// The layout comes back through column and belongs to the widget, so callers must not delete it.
QWidget* boardPanelColumn(const QString& name, QVBoxLayout*& column) {
    auto* content = new QWidget;
    content->setObjectName(name);
    content->setMinimumWidth(kForeshadowingDialogWidth);
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return content;
}

app::AppPanelAnswers boardPanelAnswers(const QString& cancelName, const QString& confirmName) {
    return {l10n::textOf(QStringLiteral("foreshadowingCancel")), cancelName,
            l10n::textOf(QStringLiteral("foreshadowingConfirm")), confirmName};
}

}  // namespace

QCoro::Task<std::optional<ForeshadowingPayoffDraft>> ForeshadowingPayoffDialog::show(
    QWidget* context, std::vector<database::StoryChapter> chapters, std::optional<QString> chapterId,
    QString excerpt) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    // Held jointly by this coroutine and the widget callbacks, so the draft can still be read
    // after the panel and its fields are gone.
    auto chosen = std::make_shared<ForeshadowingPayoffDraft>();
    chosen->excerpt = excerpt;
    const std::function<QWidget*(app::AppPanel&)> content = [chapters, chapterId, excerpt, chosen,
                                                             owner](app::AppPanel& panel) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* built = boardPanelColumn(QString(kName), column);
        column->addWidget(boardFieldLabel(l10n::textOf(QStringLiteral("foreshadowingPayoffChapter")), built));
        auto* chapter = new QComboBox(built);
        chapter->setObjectName(QString(kChapterName));
        chapter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        chapter->setMinimumContentsLength(12);
        for (const database::StoryChapter& row : chapters) {
            // The id travels as item data, so the choice is read back by id and not by row or
            // title. sortOrder counts from zero: 0 is shown as chapter 1.
            chapter->addItem(l10n::textOf(QStringLiteral("i18nChapterOrdinal"),
                                          {{QStringLiteral("number"), QString::number(row.sortOrder + 1)},
                                           {QStringLiteral("title"), row.title}}),
                             row.id);
        }
        // findData gives -1 for an id that is not listed, such as a chapter removed since. With
        // three chapters, the id of the third selects index 2, an unknown id falls back to 0, and
        // an empty list leaves -1.
        const int given = chapterId ? chapter->findData(*chapterId) : -1;
        chapter->setCurrentIndex(given >= 0 ? given : (chapters.empty() ? -1 : 0));
        column->addWidget(chapter);
        column->addWidget(boardFieldLabel(l10n::textOf(QStringLiteral("foreshadowingPayoffExcerpt")), built));
        QPlainTextEdit* field = boardThreeLineField(QString(kExcerptName), excerpt, built);
        field->setPlaceholderText(l10n::textOf(QStringLiteral("foreshadowingPayoffExcerptHint")));
        column->addWidget(field);
        // Built before follow, which needs the confirm button to enable or disable it.
        QPushButton* confirm = app::addAppPanelAnswerRow(column, panel, boardPanelAnswers(QString(kCancelName), QString(kConfirmName)));
        const auto follow = [chapter, field, confirm, chosen] {
            chosen->chapterId = chapter->currentData().toString();
            chosen->excerpt = text::trimmed(field->toPlainText());
            confirm->setEnabled(chapter->currentIndex() >= 0);
        };
        QObject::connect(chapter, &QComboBox::currentIndexChanged, built, follow);
        QObject::connect(field, &QPlainTextEdit::textChanged, built, follow);
        // The starting values were set before the signals were connected, so this first call
        // copies them into the draft and sets the confirm button. Without it, confirming an
        // untouched form would leave chapterId empty and count as no answer.
        follow();
        app::AppPanel* handle = &panel;
        // With built as the context, the connection ends when the content is deleted, so handle is
        // not used after that by a late destruction of the owner.
        QObject::connect(owner.data(), &QObject::destroyed, built, [handle] { handle->close(); });
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        owner.data(),
        boardPanelOptions(QString(kName), l10n::textOf(QStringLiteral("foreshadowingMarkPaidOff")), boardPanelPalette(*owner)),
        content);
    const std::optional<QVariant> answer = co_await opening;
    // No answer, a refusal and a missing chapter all end the same way. An empty excerpt is
    // accepted.
    if (!answer || !answer->toBool() || chosen->chapterId.isEmpty()) co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<std::optional<QString>> ForeshadowingReasonDialog::show(QWidget* context) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    // Starts empty like the field, so no first copy is needed: an untouched field already means no
    // reason.
    auto reason = std::make_shared<QString>();
    const std::function<QWidget*(app::AppPanel&)> content = [reason, owner](app::AppPanel& panel) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* built = boardPanelColumn(QString(kName), column);
        column->addWidget(boardFieldLabel(l10n::textOf(QStringLiteral("foreshadowingAbandonReasonHint")), built));
        QPlainTextEdit* field = boardThreeLineField(QString(kReasonName), QString(), built);
        column->addWidget(field);
        app::addAppPanelAnswerRow(column, panel, boardPanelAnswers(QString(kCancelName), QString(kConfirmName)));
        QObject::connect(field, &QPlainTextEdit::textChanged, built,
                         [field, reason] { *reason = text::trimmed(field->toPlainText()); });
        // Focused once the panel has placed it.
        QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
        app::AppPanel* handle = &panel;
        QObject::connect(owner.data(), &QObject::destroyed, built, [handle] { handle->close(); });
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        owner.data(),
        boardPanelOptions(QString(kName), l10n::textOf(QStringLiteral("foreshadowingAbandon")), boardPanelPalette(*owner)),
        content);
    const std::optional<QVariant> answer = co_await opening;
    // Confirm stays enabled here whatever is typed, so the empty case is caught after the answer;
    // text that trims to nothing counts as a cancel.
    if (!answer || !answer->toBool() || reason->isEmpty()) co_return std::nullopt;
    co_return *reason;
}

}  // namespace quillory::story_bible
