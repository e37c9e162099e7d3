/*
 * Holds the writing-mode flags and typing state, and passes calls from the workspace to the tools
 * of the registered chapter page. Widgets find the controller by walking up their parents to a
 * dynamic property. Mode flags and tool registration announce changes by signal, while focus,
 * selection and streak updates are silent and have to be queried.
 */
#include "features/desktop/application/desktop_writing_mode_controller.h"

#include <QPointer>
#include <QVariant>

namespace quillory::desktop {

namespace {

// A dynamic property, so a widget can be a scope without a class of its own.
constexpr const char* kScopeProperty = "quilloryWritingModeController";

}  // namespace

void DesktopWritingModeController::provide(QObject* scope, DesktopWritingModeController* controller) {
    // Stored as a QPointer, so a destroyed controller reads as null instead of dangling.
    scope->setProperty(kScopeProperty, QVariant::fromValue(QPointer<QObject>(controller)));
}

DesktopWritingModeController* DesktopWritingModeController::maybeOf(const QObject* object) {
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        const QVariant offered = o->property(kScopeProperty);
        // The nearest scope decides: if its controller is gone the result is null, and scopes
        // further out are not tried.
        if (offered.isValid()) return qobject_cast<DesktopWritingModeController*>(offered.value<QPointer<QObject>>());
    }
    return nullptr;
}

void DesktopWritingModeController::setFocusMode(bool on) {
    if (focusMode_ == on) return;
    focusMode_ = on;
    Q_EMIT changed();
}

void DesktopWritingModeController::setTypewriterMode(bool on) {
    if (typewriterMode_ == on) return;
    typewriterMode_ = on;
    Q_EMIT changed();
}

void DesktopWritingModeController::onSelectionChanged(bool collapsed) {
    selectionCollapsed_ = collapsed;
    if (!collapsed) resetTypingSession();
}

void DesktopWritingModeController::onEditorFocusChanged(bool focused) {
    editorFocused_ = focused;
    if (!focused) resetTypingSession();
}

void DesktopWritingModeController::recordTypingActivity(int characters) {
    if (!editorFocused_ || !selectionCollapsed_ || characters <= 0) return;
    // With a streak of 10, inserting 24 characters gives 34, while inserting 25 sets it back to 0.
    if (characters >= kPasteThreshold) {
        resetTypingSession();
        return;
    }
    typingStreak_ += characters;
}

void DesktopWritingModeController::resetTypingSession() { typingStreak_ = 0; }

void DesktopWritingModeController::registerChapterTools(ChapterTools tools, QObject* owner) {
    // Owner and callbacks are replaced before the signal, so its listeners already reach the new
    // tools.
    toolsOwner_ = owner;
    buildInfoPanel_ = std::move(tools.buildInfoPanel);
    requestMoreActions_ = std::move(tools.requestMoreActions);
    Q_EMIT chapterToolsChanged();
}

void DesktopWritingModeController::unregisterChapterTools(const QObject* owner) {
    // When one page replaces another, the old one may unregister after the new one has registered;
    // this check keeps the new page's tools.
    if (owner == nullptr || owner != toolsOwner_) return;
    toolsOwner_ = nullptr;
    buildInfoPanel_ = {};
    requestMoreActions_ = {};
    Q_EMIT chapterToolsChanged();
}

QWidget* DesktopWritingModeController::buildChapterInfoPanel(QWidget* parent) const {
    // An owner that went without unregistering lends nothing.
    if (!toolsOwner_ || !buildInfoPanel_) return nullptr;
    return buildInfoPanel_(parent);
}

void DesktopWritingModeController::requestChapterMoreActions(std::optional<QRect> anchor) const {
    if (toolsOwner_ && requestMoreActions_) requestMoreActions_(anchor);
}

}  // namespace quillory::desktop

#include "moc_desktop_writing_mode_controller.cpp"
