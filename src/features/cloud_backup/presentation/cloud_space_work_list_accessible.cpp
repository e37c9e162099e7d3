/*
 * Presents the list to assistive technology as a list whose children are its painted buttons,
 * which have no widgets of their own. A child holds only a guarded pointer and a button name and
 * asks the list for label, box and state at each query, so it follows model changes without being
 * told. The list's interface creates children on first request, registers them with Qt and deletes
 * them in its destructor. A press travels from the child's action to the list's pressButton(), the
 * same way a press by name does.
 */
#include "features/cloud_backup/presentation/cloud_space_work_list_accessible.h"

#include "features/cloud_backup/presentation/cloud_space_work_list.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace quillory::cloud_backup {
namespace {

// Identified by name and not by index, so it still means the same button after rows were inserted
// or removed above it.
class CloudSpaceButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CloudSpaceButtonAccessible(CloudSpaceWorkList* list, QString name) : list_(list), name_(std::move(name)) {}

    // Turns false once the list is gone or the button is no longer offered, though the interface
    // object itself lives on until the list's interface is destroyed.
    bool isValid() const override { return list_ && list_->buttonNames().contains(name_); }
    // There is no QObject behind a painted button, so Qt cannot tie this interface's life to one
    // and it has to be deleted by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!list_) return {};
        // The name is the stable "cloud-space-..." identifier; the label the user sees is given as
        // the description.
        if (kind == QAccessible::Name) return name_;
        if (kind == QAccessible::Description) return list_->buttonLabel(name_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!list_) return {};
        // The box comes in viewport coordinates while accessibility expects screen ones. A button
        // that is not found gives an empty box, which stays empty after mapping.
        const QRect box = list_->buttonRect(name_);
        return QRect(list_->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.focused = list_ && list_->focusedButtonName() == name_;
        // Busy disables all buttons together, matching pressButton(), which refuses while busy.
        state.disabled = !list_ || list_->isBusy();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast is required: with two base classes, the action part sits at a different address
        // from the interface part.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Any other action name is ignored, and the result of the press is not reported back.
        if (list_ && action == pressAction()) list_->pressButton(name_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<CloudSpaceWorkList> list_;
    QString name_;
};

class CloudSpaceListAccessible final : public QAccessibleWidget {
public:
    explicit CloudSpaceListAccessible(CloudSpaceWorkList* list) : QAccessibleWidget(list, QAccessible::List) {}

    ~CloudSpaceListAccessible() override {
        // Registration handed the children to Qt's cache, so they are released through their ids
        // and not with delete.
        for (const QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(list()->buttonNames().size()); }
    QAccessibleInterface* child(int index) const override {
        const QStringList names = list()->buttonNames();
        // Indexes follow buttonNames() as it is now, so one kept from before a model change may
        // point at another button or at none.
        if (index < 0 || index >= names.size()) return nullptr;
        const QString& name = names[index];
        // One interface a button name, kept for the list's life.
        auto found = ids_.constFind(name);
        if (found == ids_.cend()) {
            found = ids_.insert(name, QAccessible::registerAccessibleInterface(
                                          new CloudSpaceButtonAccessible(list(), name)));
        }
        return QAccessible::accessibleInterface(*found);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Matches by name text, so it works for a child fetched earlier whose index has since
        // moved.
        return child != nullptr ? int(list()->buttonNames().indexOf(child->text(QAccessible::Name))) : -1;
    }
    QAccessibleInterface* focusChild() const override {
        const QString name = list()->focusedButtonName();
        // With no focused button the name is empty, is not found, and leads to null.
        const int index = int(list()->buttonNames().indexOf(name));
        return index >= 0 ? child(index) : nullptr;
    }

private:
    CloudSpaceWorkList* list() const { return static_cast<CloudSpaceWorkList*>(widget()); }

    // Mutable because child() is const but fills this on demand. Entries of vanished buttons stay,
    // so a button that returns gets its former interface.
    mutable QHash<QString, QAccessible::Id> ids_;
};

}  // namespace

QAccessibleInterface* cloudSpaceWorkListAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(CloudSpaceWorkList::staticMetaObject.className())) return nullptr;
    auto* list = qobject_cast<CloudSpaceWorkList*>(object);
    // Qt's accessibility cache takes ownership of the returned interface.
    return list != nullptr ? new CloudSpaceListAccessible(list) : nullptr;
}

}  // namespace quillory::cloud_backup
