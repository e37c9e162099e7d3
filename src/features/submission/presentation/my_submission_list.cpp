#include "features/submission/presentation/my_submission_list.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace quillory::submission {
namespace {

QString actionName(MySubmissionAction action) {
    switch (action) {
        case MySubmissionAction::open: return QStringLiteral("open");
        case MySubmissionAction::viewApproved: return QStringLiteral("view-approved");
        case MySubmissionAction::withdraw: return QStringLiteral("withdraw");
    }
    return {};
}

class MySubmissionButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MySubmissionButtonAccessible(MySubmissionList* list, QString name) : list_(list), name_(std::move(name)) {}

    bool isValid() const override { return list_ && list_->buttonNames().contains(name_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!list_) return {};
        if (kind == QAccessible::Name) return name_;
        if (kind == QAccessible::Description) return list_->buttonLabel(name_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!list_) return {};
        const QRect box = list_->buttonRect(name_);
        return QRect(list_->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.focused = list_ && list_->focusedButtonName() == name_;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (list_ && action == pressAction()) list_->pressButton(name_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<MySubmissionList> list_;
    QString name_;
};

class MySubmissionListAccessible final : public QAccessibleWidget {
public:
    explicit MySubmissionListAccessible(MySubmissionList* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~MySubmissionListAccessible() override {
        for (const QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(list()->buttonNames().size()); }
    QAccessibleInterface* child(int index) const override {
        const QStringList names = list()->buttonNames();
        if (index < 0 || index >= names.size()) return nullptr;
        auto found = ids_.constFind(names[index]);
        if (found == ids_.cend()) {
            found = ids_.insert(names[index], QAccessible::registerAccessibleInterface(
                                                  new MySubmissionButtonAccessible(list(), names[index])));
        }
        return QAccessible::accessibleInterface(*found);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr ? int(list()->buttonNames().indexOf(child->text(QAccessible::Name))) : -1;
    }
    QAccessibleInterface* focusChild() const override {
        const int index = int(list()->buttonNames().indexOf(list()->focusedButtonName()));
        return index >= 0 ? child(index) : nullptr;
    }

private:
    MySubmissionList* list() const { return static_cast<MySubmissionList*>(widget()); }
    mutable QHash<QString, QAccessible::Id> ids_;
};

QAccessibleInterface* mySubmissionListAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(MySubmissionList::staticMetaObject.className())) return nullptr;
    auto* list = qobject_cast<MySubmissionList*>(object);
    return list != nullptr ? new MySubmissionListAccessible(list) : nullptr;
}

}  // namespace

MySubmissionList::MySubmissionList(MySubmissionsModel* model, QWidget* parent) : QListView(parent), model_(model) {
    static const bool accessible = [] {
        QAccessible::installFactory(mySubmissionListAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("my-submissions-list"));
    setModel(model);
    setItemDelegate(new MySubmissionDelegate(state_, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto refit = [this] { fitHeight(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, refit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
    connect(model, &QAbstractItemModel::modelReset, this, refit);
    connect(model, &QAbstractItemModel::dataChanged, this, refit);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        state_.focusedRow = model_->rowCount() > 0 ? 0 : -1;
        state_.focusedButton = 0;
    });
    fitHeight();
}

QString MySubmissionList::buttonName(MySubmissionAction action, const QString& submissionId) {
    return QStringLiteral("my-submission-%1-%2").arg(actionName(action), submissionId);
}

MySubmissionTileLayout MySubmissionList::layoutOf(int row) const {
    return MySubmissionDelegate::layoutTile(*model_, row, visualRect(model_->index(row)), font());
}

int MySubmissionList::buttonCount(int row) const {
    if (row < 0 || row >= model_->rowCount()) return 0;
    return int(model_->actions(row).size());
}

QRect MySubmissionList::hitRect(int row, int button) const {
    const MySubmissionTileLayout layout = layoutOf(row);
    if (button == 0) return layout.box;
    if (button - 1 < int(layout.buttons.size())) return layout.buttons[std::size_t(button - 1)].rect;
    return {};
}

QStringList MySubmissionList::buttonNames() const {
    QStringList names;
    for (int row = 0; row < model_->rowCount(); ++row) {
        for (MySubmissionAction action : model_->actions(row)) names.append(buttonName(action, model_->rowAt(row).item.id));
    }
    return names;
}

QRect MySubmissionList::buttonRect(const QString& name) const {
    for (int row = 0; row < model_->rowCount(); ++row) {
        const std::vector<MySubmissionAction> actions = model_->actions(row);
        for (int at = 0; at < int(actions.size()); ++at) {
            if (buttonName(actions[std::size_t(at)], model_->rowAt(row).item.id) == name) return hitRect(row, at);
        }
    }
    return {};
}

QString MySubmissionList::buttonLabel(const QString& name) const {
    for (int row = 0; row < model_->rowCount(); ++row) {
        for (MySubmissionAction action : model_->actions(row)) {
            if (buttonName(action, model_->rowAt(row).item.id) != name) continue;
            return action == MySubmissionAction::open ? model_->rowAt(row).work.title
                                                      : MySubmissionDelegate::actionLabel(action);
        }
    }
    return {};
}

QString MySubmissionList::focusedButtonName() const {
    if (!hasFocus() || state_.focusedRow < 0 || state_.focusedButton >= buttonCount(state_.focusedRow)) return {};
    return buttonName(model_->actions(state_.focusedRow)[std::size_t(state_.focusedButton)],
                      model_->rowAt(state_.focusedRow).item.id);
}

bool MySubmissionList::pressButton(const QString& name) {
    for (int row = 0; row < model_->rowCount(); ++row) {
        const std::vector<MySubmissionAction> actions = model_->actions(row);
        for (int at = 0; at < int(actions.size()); ++at) {
            if (buttonName(actions[std::size_t(at)], model_->rowAt(row).item.id) == name) {
                trigger(row, at);
                return true;
            }
        }
    }
    return false;
}

void MySubmissionList::trigger(int row, int button) {
    if (row < 0 || button < 0 || button >= buttonCount(row)) return;
    Q_EMIT actionTriggered(row, model_->actions(row)[std::size_t(button)]);
}

MySubmissionList::Hit MySubmissionList::hitAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return {};
    const MySubmissionTileLayout layout = layoutOf(index.row());
    for (int at = 0; at < int(layout.buttons.size()); ++at) {
        if (layout.buttons[std::size_t(at)].rect.contains(point)) return {index.row(), at + 1};
    }
    return layout.box.contains(point) ? Hit{index.row(), 0} : Hit{};
}

void MySubmissionList::fitHeight() {
    doItemsLayout();
    int height = 0;
    for (int row = 0; row < model_->rowCount(); ++row) height += sizeHintForRow(row);
    fittedWidth_ = viewport()->width();
    setFixedHeight(height);
    viewport()->update();
}

void MySubmissionList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (viewport()->width() != fittedWidth_) fitHeight();
}

bool MySubmissionList::stepFocus(bool forward) {
    int row = state_.focusedRow;
    int button = state_.focusedButton + (forward ? 1 : -1);
    while (row >= 0 && row < model_->rowCount()) {
        if (button >= 0 && button < buttonCount(row)) {
            state_.focusedRow = row;
            state_.focusedButton = button;
            scrollTo(model_->index(row));
            setAccessibleDescription(focusedButtonName());
            viewport()->update();
            return true;
        }
        row += forward ? 1 : -1;
        button = forward ? 0 : buttonCount(row) - 1;
    }
    return false;
}

bool MySubmissionList::focusNextPrevChild(bool next) {
    if (hasFocus() && stepFocus(next)) return true;
    return QListView::focusNextPrevChild(next);
}

void MySubmissionList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    state_.focused = true;
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        state_.focusedRow < 0 || state_.focusedRow >= model_->rowCount()) {
        const bool backwards = event->reason() == Qt::BacktabFocusReason;
        state_.focusedRow = backwards ? model_->rowCount() - 1 : 0;
        state_.focusedButton = backwards ? buttonCount(state_.focusedRow) : -1;
        stepFocus(!backwards);
    }
    viewport()->update();
}

void MySubmissionList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    state_.focused = false;
    viewport()->update();
}

void MySubmissionList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            trigger(state_.focusedRow, state_.focusedButton);
            event->accept();
            return;
        default: break;
    }
    QListView::keyPressEvent(event);
}

void MySubmissionList::mousePressEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.button >= 0) {
        state_.pressedRow = hit.row;
        state_.pressedButton = hit.button;
        state_.focusedRow = hit.row;
        state_.focusedButton = hit.button;
        setFocus(Qt::MouseFocusReason);
        viewport()->update();
    }
    event->accept();
}

void MySubmissionList::mouseReleaseEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    const bool same = hit.row == state_.pressedRow && hit.button == state_.pressedButton && hit.button >= 0;
    const int row = state_.pressedRow;
    const int button = state_.pressedButton;
    state_.pressedRow = -1;
    state_.pressedButton = -1;
    viewport()->update();
    if (event->button() == Qt::LeftButton && same) trigger(row, button);
    event->accept();
}

}  // namespace quillory::submission

#include "moc_my_submission_list.cpp"
