/*
 * Builds the accessible tree of a view whose buttons are painted: a list interface for the view
 * and a button interface for a painted name. The list makes a child when it is first asked for,
 * registers it with QAccessible and keeps its id under the button's name. Names, labels, places
 * and focus are read from PaintedButtons at the time of the question, so the tree holds no copy
 * that could grow stale. A press travels the other way, from doAction to pressButton.
 */
#include "shared/controls/painted_buttons_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace quillory::controls {
namespace {

// Knows its button by name alone, so it stays right when the buttons change order. Calls that read
// buttons_ test view_ first.
class PaintedButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedButtonAccessible(QWidget* view, QWidget* viewport, PaintedButtons* buttons, QString name)
        : view_(view), viewport_(viewport), buttons_(buttons), name_(std::move(name)) {}

    // A button that is no longer painted makes its interface invalid; should the name come back,
    // the same interface is valid again.
    bool isValid() const override { return view_ && buttons_->buttonNames().contains(name_); }
    // No QObject stands behind a painted button, which is why the list has to register this
    // interface by hand.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!view_) return {};
        if (kind == QAccessible::Name) return name_;
        if (kind == QAccessible::Description) return buttons_->buttonLabel(name_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Screen readers want global coordinates: with the viewport's corner at (100, 200) on the
    // screen, a box at (10, 40) is reported at (110, 240), its size unchanged.
    QRect rect() const override {
        if (!view_ || !viewport_) return {};
        const QRect box = buttons_->buttonRect(name_);
        return QRect(viewport_->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.focused = view_ && buttons_->focusedButtonName() == name_;
        state.disabled = !view_ || !buttons_->buttonsEnabled();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (view_ && action == pressAction()) buttons_->pressButton(name_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The buttons are the view's own, so they are read only while it lives.
    QPointer<QWidget> view_;
    QPointer<QWidget> viewport_;
    PaintedButtons* buttons_;
    QString name_;
};

class PaintedButtonsViewAccessible final : public QAccessibleWidget {
public:
    PaintedButtonsViewAccessible(QWidget* view, QWidget* viewport, PaintedButtons* buttons)
        : QAccessibleWidget(view, QAccessible::List), viewport_(viewport), buttons_(buttons) {}
    // The registered children belong to QAccessible's cache, not to this object, so they have to
    // be deleted by id here.
    ~PaintedButtonsViewAccessible() override {
        for (const QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(buttons_->buttonNames().size()); }
    // The index is a place in the present name order, while the cache goes by name: when "a"
    // leaves the list "a", "b", index 0 gives the interface that index 1 gave before.
    QAccessibleInterface* child(int index) const override {
        const QStringList names = buttons_->buttonNames();
        if (index < 0 || index >= names.size()) return nullptr;
        const QString& name = names[index];
        // One interface a button name, kept for the view's life.
        auto found = ids_.constFind(name);
        if (found == ids_.cend()) {
            found = ids_.insert(name, QAccessible::registerAccessibleInterface(
                                          new PaintedButtonAccessible(widget(), viewport_, buttons_, name)));
        }
        return QAccessible::accessibleInterface(*found);
    }
    // Relies on a child's Name text being its key in buttonNames(); a null or unknown child gives
    // -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr ? int(buttons_->buttonNames().indexOf(child->text(QAccessible::Name))) : -1;
    }
    QAccessibleInterface* focusChild() const override {
        const int index = int(buttons_->buttonNames().indexOf(buttons_->focusedButtonName()));
        return index >= 0 ? child(index) : nullptr;
    }

private:
    QWidget* viewport_;
    PaintedButtons* buttons_;
    // Mutable because the const child() fills it on demand.
    mutable QHash<QString, QAccessible::Id> ids_;
};

}  // namespace

QAccessibleInterface* paintedButtonsAccessible(QWidget* view, QWidget* viewport, PaintedButtons* buttons) {
    return new PaintedButtonsViewAccessible(view, viewport, buttons);
}

}  // namespace quillory::controls
