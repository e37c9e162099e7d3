/*
 * Holds the parts that the call pages share: failure texts, the favourite toggle, the app bar, a
 * text dialog, small layout helpers, a state panel and the card list view. The coroutines take
 * their arguments by value and check what may have died while they waited. The list view either
 * scrolls by itself or, when fitted, takes the height of all its rows; it then measures again
 * whenever the model or its own width changes.
 */
#include "features/call_for_works/presentation/call_page_parts.h"

#include "features/call_for_works/presentation/call_cards.h"
#include "features/call_for_works/presentation/call_list_model.h"

#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::calls {

QString callFailureText(const social::SocialApiException& failure) {
    return social::SocialErrorPresenter::present(failure).line();
}

// Accepts any caught exception: the repository first turns it into the exception type that the
// overload above can present.
QString callFailureText(const CallRepository& repository, const std::exception_ptr& error) {
    return callFailureText(repository.normalizeError(error));
}

// Asks for the opposite of the state in the passed item: with isFavorited false it sends true and
// reports the favourite as added. The row changes only after the repository has answered, so a
// failure needs no rollback. The list is a plain pointer and must live as long as the page, whose
// QPointer is the only guard.
QCoro::Task<void> toggleListedCallFavorite(QPointer<QWidget> page, CallListModel* list, CallPageServices services,
                                           CallItem item) {
    const bool wanted = !item.isFavorited;
    const std::shared_ptr<CallRepository> repository = services.repository;
    try {
        QCoro::Task<CallItem> change = repository->setFavorite(item.id, wanted);
        const CallItem updated = co_await change;
        if (page.isNull()) co_return;
        // Uses the call that the repository returned rather than flipping the flag locally, so
        // other fields that changed are taken over as well.
        list->replaceCall(updated);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        services.snack(wanted ? texts.callFavoriteAdded() : texts.callFavoriteRemoved());
    } catch (...) {
        if (page.isNull()) co_return;
        services.snack(callFailureText(*repository, std::current_exception()));
    }
}

controls::SharedPageAppBar* newCallAppBar(const QString& title, const CallPageServices& services, QWidget* parent) {
    // The navigator is captured by value and the pop action is looked up when the bar calls the
    // lambda, not when the bar is built.
    return new controls::SharedPageAppBar(
        QStringLiteral("call"), title, [navigator = services.navigator] { return app::popActionOf(navigator); },
        parent);
}

app::AppPanelOptions callDialogOptions(const QString& contentKey, const QString& title, double maxWidth) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = contentKey;
    options.showAlertTitle = !title.isEmpty();
    options.title = title;
    options.maxWidth = maxWidth;
    options.contentPadding = QMargins(24, 16, 24, 20);
    // With no current theme the options keep their default palette.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    return options;
}

// Returns the text only after a confirmation; a cancel, a dismissal or a missing anchor gives
// nullopt. Confirming an empty field returns an empty string, so callers can tell the two apart.
// The text is neither trimmed nor checked.
QCoro::Task<std::optional<QString>> askCallText(QWidget* anchor, QString prefix, QString title, QString label) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    // Shared between this coroutine and the field's handler, because the field may already be
    // destroyed when the answer arrives.
    auto typed = std::make_shared<QString>();
    const std::function<QWidget*(app::AppPanel&)> content = [typed, prefix, label](app::AppPanel& panel) -> QWidget* {
        const l10n::AppLocalizations strings = l10n::AppLocalizations::of();
        auto* body = new QWidget;
        body->setObjectName(prefix + QStringLiteral("-dialog"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* name = new QLabel(label);
        name->setObjectName(prefix + QStringLiteral("-label"));
        name->setTextFormat(Qt::PlainText);
        name->setWordWrap(true);
        name->setProperty("appText", QStringLiteral("bodySmall"));
        column->addWidget(name);
        auto* field = new QPlainTextEdit;
        field->setObjectName(prefix + QStringLiteral("-text"));
        // Tab moves on to the answer buttons instead of inserting a tab character.
        field->setTabChangesFocus(true);
        field->setPlaceholderText(label);
        // Room for three lines plus a fixed 28 pixels: a line spacing of 16 gives 16 * 3 + 28 =
        // 76.
        field->setFixedHeight(field->fontMetrics().lineSpacing() * 3 + 28);
        QObject::connect(field, &QPlainTextEdit::textChanged, body, [field, typed] { *typed = field->toPlainText(); });
        column->addWidget(field);
        app::addAppPanelAnswerRow(column, panel,
                                  {.cancelText = strings.cancel(), .cancelName = prefix + QStringLiteral("-cancel"),
                                   .confirmText = strings.confirm(), .confirmName = prefix + QStringLiteral("-confirm")});
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppPanel::open(owner.data(), callDialogOptions(prefix + QStringLiteral("-dialog"), title), content);
    const std::optional<QVariant> answer = co_await opening;
    // The type is tested before the value, since toBool() would also turn other variants, such as
    // a non-zero number, into true.
    if (!answer || answer->typeId() != QMetaType::Bool || !answer->toBool()) co_return std::nullopt;
    co_return QString(*typed);
}

// The content follows the viewport's width, as there is no horizontal bar to reach anything wider.
// A non-null content becomes owned by the scroll area, which itself has no parent until the caller
// places it.
QScrollArea* newCallScrollArea(const QString& objectName, QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (content != nullptr) scroll->setWidget(content);
    return scroll;
}

QWidget* callFloatingButtonRow(QWidget* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 16);
    // The stretch takes all spare width and pushes the button to the trailing edge.
    layout->addStretch(1);
    layout->addWidget(button);
    return row;
}

CallStatePanel::CallStatePanel(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("call-state-title"));
    title_->setProperty("appText", QStringLiteral("titleLarge"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setTextFormat(Qt::PlainText);
    description_ = new QLabel;
    description_->setObjectName(QStringLiteral("call-state-description"));
    description_->setProperty("appText", QStringLiteral("bodyMedium"));
    description_->setAlignment(Qt::AlignCenter);
    description_->setWordWrap(true);
    // Plain text, so markup in a failure message is shown literally and not rendered.
    description_->setTextFormat(Qt::PlainText);
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("call-state-action"));
    // Connected once and reads action_ at each click, so show() can be called repeatedly without
    // adding up connections.
    connect(button, &QPushButton::clicked, this, [this] {
        if (action_) action_();
    });
    button_ = button;
    column->addWidget(title_);
    column->addWidget(description_);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Replaces the whole state, including an earlier action. The button appears only with both a text
// and an action: a text alone would give a button that does nothing. This hides QWidget::show()
// for callers that use the panel's own type.
void CallStatePanel::show(const QString& title, const QString& description, const QString& actionText,
                          std::function<void()> action) {
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
    description_->setText(description);
    action_ = std::move(action);
    static_cast<QPushButton*>(button_)->setText(actionText);
    button_->setVisible(!actionText.isEmpty() && action_);
}

CallListView::CallListView(CallListModel* model, CallCardDelegate* delegate, bool fitted, QWidget* parent)
    : QListView(parent), calls_(model), delegate_(delegate), fitted_(fitted) {
    setObjectName(QStringLiteral("call-list-view"));
    // The view becomes the delegate's parent and deletes it; the model's ownership is left as it
    // is.
    delegate_->setParent(this);
    setModel(model);
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(delegate_, &CallCardDelegate::repaintNeeded, viewport(), qOverload<>(&QWidget::update));
    // These two connections must stay ahead of the refit ones below: Qt runs directly connected
    // slots in connection order, so the delegate forgets its sizes before the rows are measured
    // again.
    connect(model, &QAbstractItemModel::modelReset, delegate_, &CallCardDelegate::forgetSizes);
    connect(model, &QAbstractItemModel::dataChanged, delegate_, &CallCardDelegate::forgetSizes);
    // A fitted list never scrolls vertically by itself; its height is fixed to its content, so it
    // can sit inside a page that scrolls.
    if (fitted_) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        const auto refit = [this] {
            updateGeometry();
            setFixedHeight(contentHeight());
        };
        connect(model, &QAbstractItemModel::modelReset, this, refit);
        connect(model, &QAbstractItemModel::rowsInserted, this, refit);
        connect(model, &QAbstractItemModel::dataChanged, this, refit);
        setFixedHeight(contentHeight());
    }
}

// The result is in viewport coordinates, as visualRect() is. The gap below a card belongs to its
// row, so it is cut off first and the star is placed within the card alone. The row must exist.
QRect CallListView::starRect(int row) const {
    const QModelIndex index = model()->index(row, 0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return delegate_->starRect(calls_->at(row), visualRect(index).adjusted(0, 0, 0, -CallCardDelegate::kGap), option.font);
}

int CallListView::contentHeight() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Before the first layout the viewport can be very narrow, so at least 200 is used: a width of
    // 90 measures as 200, one of 360 as 360.
    option.rect = QRect(0, 0, std::max(viewport()->width(), 200), 0);
    int height = 0;
    // Adds up the rows, whose hints include whatever height the delegate gives them: rows of 120
    // and 140 make 260, and an empty model makes 0.
    for (int row = 0; row < model()->rowCount(); ++row) {
        height += delegate_->sizeHint(option, model()->index(row, 0)).height();
    }
    return height;
}

QSize CallListView::sizeHint() const {
    return fitted_ ? QSize(QListView::sizeHint().width(), contentHeight()) : QListView::sizeHint();
}

// A minimum width of 0 lets a layout narrow a fitted list freely, while its height stays that of
// the content.
QSize CallListView::minimumSizeHint() const { return fitted_ ? QSize(0, contentHeight()) : QListView::minimumSizeHint(); }

void CallListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // A new width can wrap the cards differently, so the height is measured again. Setting it may
    // cause another resize, but with the width unchanged the measured height is the same and the
    // resizing stops.
    if (fitted_) setFixedHeight(contentHeight());
}

}  // namespace quillory::calls

#include "moc_call_page_parts.cpp"
