#include "features/call_for_works/presentation/call_page_parts.h"

#include "features/call_for_works/presentation/call_cards.h"
#include "features/call_for_works/presentation/call_list_model.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::calls {

QString callFailureText(const CallRepository& repository, const std::exception_ptr& error) {
    const QString message = repository.normalizeError(error).message();
    return message.isEmpty() ? l10n::AppLocalizations::of().callRetryTitle() : message;
}

QCoro::Task<void> toggleListedCallFavorite(QPointer<QWidget> page, CallListModel* list, CallPageServices services,
                                           CallItem item) {
    const bool wanted = !item.isFavorited;
    const std::shared_ptr<CallRepository> repository = services.repository;
    try {
        QCoro::Task<CallItem> change = repository->setFavorite(item.id, wanted);
        const CallItem updated = co_await change;
        if (page.isNull()) co_return;
        list->replaceCall(updated);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        services.snack(wanted ? texts.callFavoriteAdded() : texts.callFavoriteRemoved());
    } catch (...) {
        if (page.isNull()) co_return;
        services.snack(callFailureText(*repository, std::current_exception()));
    }
}

controls::SharedPageAppBar* newCallAppBar(const QString& title, const CallPageServices& services, QWidget* parent) {
    return new controls::SharedPageAppBar(
        QStringLiteral("call"), title, [navigator = services.navigator] { return app::popActionOf(navigator); },
        parent);
}

QWidget* callFloatingButtonRow(QWidget* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 16);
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
    description_->setTextFormat(Qt::PlainText);
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("call-state-action"));
    connect(button, &QPushButton::clicked, this, [this] {
        if (action_) action_();
    });
    button_ = button;
    column->addWidget(title_);
    column->addWidget(description_);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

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
    connect(model, &QAbstractItemModel::modelReset, delegate_, &CallCardDelegate::forgetSizes);
    connect(model, &QAbstractItemModel::dataChanged, delegate_, &CallCardDelegate::forgetSizes);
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

QRect CallListView::starRect(int row) const {
    const QModelIndex index = model()->index(row, 0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return delegate_->starRect(calls_->at(row), visualRect(index).adjusted(0, 0, 0, -CallCardDelegate::kGap), option.font);
}

int CallListView::contentHeight() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, std::max(viewport()->width(), 200), 0);
    int height = 0;
    for (int row = 0; row < model()->rowCount(); ++row) {
        height += delegate_->sizeHint(option, model()->index(row, 0)).height();
    }
    return height;
}

QSize CallListView::sizeHint() const {
    return fitted_ ? QSize(QListView::sizeHint().width(), contentHeight()) : QListView::sizeHint();
}

QSize CallListView::minimumSizeHint() const { return fitted_ ? QSize(0, contentHeight()) : QListView::minimumSizeHint(); }

void CallListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (fitted_) setFixedHeight(contentHeight());
}

}  // namespace quillory::calls

#include "moc_call_page_parts.cpp"
