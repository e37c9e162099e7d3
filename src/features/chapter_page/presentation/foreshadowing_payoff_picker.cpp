/*
 * Asks the author to choose one foreshadowing entry in a dialog and hands back a copy of it. The
 * content is a list or an empty note above a cancel button, and the widgets only tell the panel to
 * close: a click passes its row number, cancel passes nothing. The waiting coroutine turns that
 * row back into an entry. This works because the model and the coroutine hold copies of the same
 * vector in the same order, so the rows must not be sorted or filtered in between.
 */
#include "features/chapter_page/presentation/foreshadowing_payoff_picker.h"

#include "features/chapter_page/presentation/foreshadowing_payoff_list.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quillory::chapter_page {

namespace {

// Past this the list scrolls.
constexpr int kPayoffListMaxHeight = 420;

QWidget* payoffPickerContent(const std::vector<story::ForeshadowingEntry>& entries, const QPalette& colours,
                             app::AppPanel& panel) {
    // Created without a parent and returned to the panel's content callback. Everything below is a
    // child of it and is deleted with it.
    auto* content = new QWidget;
    content->setObjectName(QString(kForeshadowingPayoffPickerName));
    content->setMaximumWidth(kForeshadowingPayoffPickerWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (entries.empty()) {
        auto* empty = new QLabel(l10n::textOf(QStringLiteral("foreshadowingPickPayoffEmpty")), content);
        empty->setObjectName(QString(kForeshadowingPayoffEmptyName));
        empty->setProperty("appText", QStringLiteral("bodySmall"));
        empty->setTextFormat(Qt::PlainText);
        empty->setWordWrap(true);
        column->addWidget(empty);
    } else {
        auto* list = new QListView(content);
        list->setObjectName(QString(kForeshadowingPayoffListName));
        list->setFrameShape(QFrame::NoFrame);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // A click is already the answer, so no row is ever selected.
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setMouseTracking(true);
        list->setCursor(Qt::PointingHandCursor);
        // Leaves the gaps between the cards unpainted, so that what lies behind the list shows
        // through.
        list->viewport()->setAutoFillBackground(false);
        // The delegate takes its colours from the option's palette, which the view fills from its
        // own.
        list->setPalette(colours);
        list->setFixedWidth(kForeshadowingPayoffPickerWidth);
        // Neither setModel() nor setItemDelegate() takes ownership, so both objects get the list
        // as their parent.
        auto* model = new ForeshadowingPayoffListModel(entries, list);
        auto* delegate = new ForeshadowingPayoffRowDelegate(kForeshadowingPayoffPickerWidth, list);
        list->setModel(model);
        list->setItemDelegate(delegate);
        int height = 0;
        // The row hints come from the delegate and include the row gap, so this has to run after
        // the model and delegate are set. Three rows of 70 give a list 210 high; ten would give
        // 700 and are held at 420.
        for (int row = 0; row < model->rowCount(); ++row) height += list->sizeHintForRow(row);
        list->setFixedHeight(std::min(height, kPayoffListMaxHeight));
        app::AppPanel* handle = &panel;
        // The row travels: an entry is no QVariant type.
        QObject::connect(list, &QListView::clicked, content,
                         [handle](const QModelIndex& index) { handle->close(QVariant(index.row())); });
        column->addWidget(list, 1);
    }

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch(1);
    auto* cancel = new QPushButton(l10n::textOf(QStringLiteral("foreshadowingCancel")), content);
    cancel->setObjectName(QString(kForeshadowingPayoffCancelName));
    cancel->setFlat(true);  // the theme's text button
    actions->addWidget(cancel);
    column->addLayout(actions);
    app::AppPanel* handle = &panel;
    // Closing without a value leads to an answer that the coroutine below reads as no choice.
    QObject::connect(cancel, &QPushButton::clicked, content, [handle] { handle->close(); });
    return content;
}

}  // namespace

QCoro::Task<std::optional<story::ForeshadowingEntry>> showForeshadowingPayoffPicker(
    QWidget* anchor, std::vector<story::ForeshadowingEntry> entries) {
    const QPointer<QWidget> owner(anchor);
    // A null anchor ends the call before any dialog is opened.
    if (owner.isNull()) co_return std::nullopt;
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    const QPalette colours = theme != nullptr ? theme->palette() : owner->palette();

    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QString(kForeshadowingPayoffPickerName);
    options.showAlertTitle = true;
    options.title = l10n::textOf(QStringLiteral("foreshadowingPickPayoffTitle"));
    options.contentPadding = QMargins(24, 16, 24, 16);
    // The padding is added on top, 480 + 24 + 24 = 528, so the list keeps its full fixed width.
    options.maxWidth = kForeshadowingPayoffPickerWidth + options.contentPadding.left() + options.contentPadding.right();
    options.palette = colours;
    // Entries are copied into the callback, not moved, because the coroutine still needs them to
    // look up the chosen row after the dialog has closed.
    const std::function<QWidget*(app::AppPanel&)> content = [entries, colours, owner](app::AppPanel& panel) -> QWidget* {
        QWidget* built = payoffPickerContent(entries, colours, panel);
        // The picker belongs to the editor that opened it: it goes, unanswered, with it.
        app::AppPanel* handle = &panel;
        // With the content as context object the connection ends when the content is deleted, so
        // the panel's pointer is not used from here after that.
        QObject::connect(owner.data(), &QObject::destroyed, built, [handle] { handle->close(); });
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // Only an int counts as a choice; no answer at all, or a QVariant of another type, gives
    // nothing.
    if (!answer || answer->typeId() != QMetaType::Int) co_return std::nullopt;
    const int index = answer->toInt();
    // Checks the row against the coroutine's own vector before it is used as a subscript.
    if (index < 0 || index >= int(entries.size())) co_return std::nullopt;
    co_return entries[std::size_t(index)];
}

}  // namespace quillory::chapter_page
