/*
 * Runs the dialogue that adds a chapter, as a chain of coroutines. runLibraryAddChapterFlow lists
 * the existing chapters, may open the kind picker, asks for a title when a body chapter is wanted,
 * and then calls the repository. The picker and the title sheet each return an empty optional when
 * dismissed, which ends the flow. Since the page can vanish during any wait, widgets are tracked
 * through QPointer and the alive callback is checked after each wait in the flow.
 */
#include "features/library/presentation/library_work_add_chapter.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/editor/presentation/editor_rename_field.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_sheet.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

#include <algorithm>

namespace quillory::library {
namespace {

constexpr int kAddChapterKindRowHeight = 48;
constexpr int kAddChapterKindIconSide = 18;
constexpr int kAddChapterKindIconGap = 8;
constexpr int kAddChapterKindRowInset = 16;
constexpr int kAddChapterKindMenuMinWidth = 200;
constexpr int kAddChapterTitleMaxLength = 256;

appearance::AppIconRole addChapterKindIcon(NouvraChapterKind kind) {
    switch (kind) {
        case NouvraChapterKind::Chapter:
            return appearance::AppIconRole::articlePage;
        case NouvraChapterKind::Preface:
            return appearance::AppIconRole::shortText;
        case NouvraChapterKind::Appendix:
            return appearance::AppIconRole::newDocument;
    }
    // Reached only for a value outside the three enumerators, which then gets the body chapter's
    // icon.
    return appearance::AppIconRole::articlePage;
}

// One entry of the kind picker: the icon and the label on a 48-pixel row.
class LibraryAddChapterKindRow final : public QAbstractButton {
public:
    LibraryAddChapterKindRow(NouvraChapterKind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
        // The menu action copies this object name and text, so both must be set before the row is
        // handed to it.
        setObjectName(QStringLiteral("chapter-kind-") + storageValue(kind));
        setText(libraryChapterKindLabel(kind));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The fixed parts add up to 2 * 16 + 18 + 8 = 58 pixels, so a label 100 pixels wide asks for
    // 158 by 48.
    QSize sizeHint() const override {
        return {2 * kAddChapterKindRowInset + kAddChapterKindIconSide + kAddChapterKindIconGap +
                    fontMetrics().horizontalAdvance(text()),
                kAddChapterKindRowHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse() || hasFocus()) {
            painter.fillRect(rect(), appearance::withAlpha(scheme.onSurface, isDown() ? 0.10 : 0.06));
        }
        const QRect icon(kAddChapterKindRowInset, (height() - kAddChapterKindIconSide) / 2, kAddChapterKindIconSide,
                         kAddChapterKindIconSide);
        const NouvraChapterKind kind = kind_;
        appearance::AppIcon::icon(addChapterKindIcon(kind), scheme.onSurfaceVariant, kAddChapterKindIconSide)
            .paint(&painter, icon);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1: 16 + 18 + 8 puts
        // the text at 42. In a row 200 pixels wide that leaves 142 for the label, and longer ones
        // are elided. The lower bound of 0 keeps a very narrow row from giving a negative width.
        const int textLeft = icon.right() + 1 + kAddChapterKindIconGap;
        const QRect textBox(textLeft, 0, std::max(0, width() - textLeft - kAddChapterKindRowInset), height());
        painter.setPen(scheme.onSurface);
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
    }

    // Adds Return and Enter as ways to choose the focused row; other keys, Space among them, keep
    // the button's normal handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    NouvraChapterKind kind_;
};

// The menu's top-left at the anchor's, moved left and up as far as it must
// to stay inside the anchor's window.
QPoint addChapterKindMenuPosition(const QWidget& anchor, QSize menuSize) {
    const QWidget* window = anchor.window();
    const QRect bounds(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QPoint from = anchor.mapToGlobal(QPoint(0, 0));
    // Global coordinates, with + 1 because right() is inclusive. In a window from 0 to 799 a
    // 200-pixel menu can start at 600 at most, so an anchor at 700 moves it to 600. The inner max
    // covers a menu larger than the window: std::clamp needs its upper bound no lower than its
    // lower one, and the menu then starts at the window's edge.
    const int x = std::clamp(from.x(), bounds.left(), std::max(bounds.left(), bounds.right() + 1 - menuSize.width()));
    const int y = std::clamp(from.y(), bounds.top(), std::max(bounds.top(), bounds.bottom() + 1 - menuSize.height()));
    return {x, y};
}

// A caller that sets no alive callback counts as still there.
bool addChapterPageAlive(const LibraryAddChapterInputs& inputs) { return !inputs.alive || inputs.alive(); }

}  // namespace

QString libraryChapterKindLabel(NouvraChapterKind kind) {
    if (kind == NouvraChapterKind::Chapter) return l10n::AppLocalizations::of().newChapterTitle();
    return libraryDefaultSpecialChapterTitle(kind);
}

QString libraryDefaultSpecialChapterTitle(NouvraChapterKind kind) {
    switch (kind) {
    case NouvraChapterKind::Chapter:
        return {};
    case NouvraChapterKind::Preface:
        return l10n::textOf(QStringLiteral("chapterKindPreface"));
    case NouvraChapterKind::Appendix:
        return l10n::textOf(QStringLiteral("chapterKindAppendix"));
    }
    return {};
}

// Counts kinds and does not read titles: a preface and two body chapters suggest number 3,
// whatever those two are called.
QString librarySuggestedChapterTitle(const std::vector<NouvraChapter>& chapters) {
    const auto bodies = std::ranges::count_if(
        chapters, [](const NouvraChapter& chapter) { return chapter.kind == NouvraChapterKind::Chapter; });
    return text::trimmed(l10n::AppLocalizations::of().newChapterTitle() + u' ' + QString::number(bodies + 1));
}

QCoro::Task<std::optional<NouvraChapterKind>> showLibraryChapterKindPicker(QWidget* anchor) {
    const QPointer<QWidget> guard(anchor);
    if (guard.isNull()) co_return std::nullopt;
    // Not a child of the anchor: a menu destroyed with its page would never
    // report that it hid.
    const QPointer<QMenu> menu(new QMenu());
    menu->setObjectName(QStringLiteral("chapter-kind-menu"));
    menu->setMinimumWidth(kAddChapterKindMenuMinWidth);
    // Shared between this coroutine and the row handlers; it stays empty unless a row is clicked,
    // which is how dismissal is told apart from a choice.
    auto chosen = std::make_shared<std::optional<NouvraChapterKind>>();
    for (const NouvraChapterKind kind : kNouvraChapterKinds) {
        auto* row = new LibraryAddChapterKindRow(kind, menu);
        auto* entry = new QWidgetAction(menu);
        entry->setObjectName(row->objectName());
        entry->setText(row->text());
        entry->setDefaultWidget(row);
        menu->addAction(entry);
        QMenu* shown = menu.data();
        // The choice is stored before the menu closes, because closing ends the wait below.
        QObject::connect(row, &QAbstractButton::clicked, shown, [chosen, kind, shown] {
            *chosen = kind;
            shown->close();
        });
    }
    menu->popup(addChapterKindMenuPosition(*guard, menu->sizeHint()));
    // popup() returns at once, so the wait is for the hide signal, which comes after a choice and
    // after a dismissal alike.
    co_await qCoro(menu.data(), &QMenu::aboutToHide);
    // Deleted later rather than now, since the coroutine may have been resumed from inside the
    // menu's own signal.
    if (menu) menu->deleteLater();
    // What follows (the title sheet) opens after the menu has finished hiding.
    QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await turn;
    // The anchor may have been destroyed while the menu was open; a choice made for it is then
    // dropped.
    if (guard.isNull()) co_return std::nullopt;
    const std::optional<NouvraChapterKind> answer = *chosen;
    co_return answer;
}

QCoro::Task<std::optional<QString>> showLibraryAddChapterSheet(QWidget* anchor, QString suggestedTitle) {
    const QPointer<QWidget> guard(anchor);
    if (guard.isNull()) co_return std::nullopt;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    app::AppSheetConfig config;
    config.title = texts.newChapterTitle();
    config.contentKey = QStringLiteral("libraryAddChapter");
    const QString action = texts.create();
    const QString hint = texts.chapterTitleLabel();
    // The strings are captured by copy, so the builder does not depend on this function's locals.
    // Confirming the field closes the panel with the title in a QVariant, and that is the answer
    // awaited below.
    const app::AppPanelContent content = [suggestedTitle, action, hint](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        auto* field = new editor::EditorRenameField(suggestedTitle, action, hint, kAddChapterTitleMaxLength,
                                                    [handle](const QString& title) { handle->close(QVariant(title)); });
        field->setObjectName(QStringLiteral("library-add-chapter-field"));
        return field;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(guard.data()), std::move(config), content);
    const std::optional<QVariant> answer = co_await shown;
    // A sheet closed without a string answer counts as cancelled, and so does a title of spaces
    // only; "  Two " comes back as "Two".
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    const QString title = text::trimmed(answer->toString());
    if (title.isEmpty()) co_return std::nullopt;
    co_return title;
}

// The inputs are taken by value, so the repository and callbacks stay alive through every wait
// even when the caller's own copy is gone.
QCoro::Task<std::optional<NouvraChapter>> runLibraryAddChapterFlow(LibraryAddChapterInputs inputs) {
    const QPointer<QWidget> anchor(inputs.anchor);
    QCoro::Task<std::vector<NouvraChapter>> listing = inputs.repository->listChapters(inputs.workId);
    const std::vector<NouvraChapter> chapters = co_await listing;
    if (!addChapterPageAlive(inputs)) co_return std::nullopt;

    NouvraChapterKind kind = NouvraChapterKind::Chapter;
    // The first chapter of a work skips the picker and is a body chapter, even in a genre with
    // special kinds.
    if (!chapters.empty() && capabilities(inputs.genre).supportsSpecialChapters) {
        QCoro::Task<std::optional<NouvraChapterKind>> picking = showLibraryChapterKindPicker(anchor.data());
        const std::optional<NouvraChapterKind> picked = co_await picking;
        if (!picked || !addChapterPageAlive(inputs)) co_return std::nullopt;
        kind = *picked;
    }

    // A preface or appendix keeps this default title; for a body chapter it is empty and is
    // replaced by the confirmed one.
    QString title = libraryDefaultSpecialChapterTitle(kind);
    if (kind == NouvraChapterKind::Chapter) {
        QCoro::Task<std::optional<QString>> asking =
            showLibraryAddChapterSheet(anchor.data(), librarySuggestedChapterTitle(chapters));
        const std::optional<QString> confirmed = co_await asking;
        if (!confirmed || !addChapterPageAlive(inputs)) co_return std::nullopt;
        title = *confirmed;
    }

    // The handler only records the refusal, so the page is checked before any message is shown. If
    // the page went while the repository was working, the result is none even though the chapter
    // may have been added.
    bool refused = false;
    std::optional<NouvraChapter> added;
    try {
        QCoro::Task<NouvraChapter> adding = inputs.repository->addChapter(title, inputs.workId, kind);
        added = co_await adding;
    } catch (const StateError&) {
        // A second preface or appendix, a special kind the genre lacks, or
        // the one chapter of a single-body work already there.
        refused = true;
    }
    if (!addChapterPageAlive(inputs)) co_return std::nullopt;
    if (refused) {
        // Only a refused special kind gets a message, with its label filled in; a refused body
        // chapter returns none silently.
        if (kind != NouvraChapterKind::Chapter && inputs.showMessage) {
            inputs.showMessage(l10n::textOf(QStringLiteral("chapterKindDuplicateMessage"),
                                            {{QStringLiteral("label"), libraryChapterKindLabel(kind)}}));
        }
        co_return std::nullopt;
    }
    co_return added;
}

}  // namespace quillory::library
