/*
 * Turns the editor's reports of typing, caret and focus into a timed typing session and enters
 * immersion once that session has lasted long enough. An accepted input event updates the session
 * times and restarts two timers, one that ends an idle session and one that tests it for
 * immersion. The mode setters change the value, emit changed() and then write the preference in a
 * detached coroutine, while load() fills in the modes not yet changed. Chapter tools are kept
 * beside a guarded pointer to their owner and count as absent once it is gone. Pages find the
 * controller by walking up their parents to an object that carries it as a property.
 */
#include "features/chapter_page/application/desktop_writing_mode_controller.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/single_shot_timer.h"
#include "core/uncaught_failure.h"
#include "platform/preferences/preference_store.h"

#include <QDebug>
#include <QVariant>

#include <exception>
#include <utility>

namespace quillory::desktop {

namespace {

// A dynamic property, so a widget can be a scope without a class of its own.
constexpr const char* kWritingModeScopeProperty = "quilloryWritingModeController";

const QString kWritingModeTag = QStringLiteral("desktop-writing-modes");

// The store is a by-value parameter, so the coroutine frame owns it and does not depend on the
// lambda that made the call.
QCoro::Task<std::shared_ptr<platform::PreferenceStore>> writingModeOpenStore(
    std::shared_ptr<platform::PreferenceStore> store) {
    co_return store;
}

// Free of the controller, so a write still lands when the shell went meanwhile.
QCoro::Task<void> writeWritingModePreference(DesktopWritingModeController::PreferenceSource source, QString key,
                                             bool value) {
    // source is this coroutine's own copy, so the function stays alive while the opening task is
    // suspended.
    QCoro::Task<std::shared_ptr<platform::PreferenceStore>> opening = source();
    const std::shared_ptr<platform::PreferenceStore> store = co_await opening;
    if (store) store->writeBool(key, value);
}

// One timer serves all controllers; requests are told apart by the context object passed with each
// of them.
QtSingleShotTimer& writingModeQtTimer() {
    static QtSingleShotTimer timer;
    return timer;
}

}  // namespace

DesktopWritingModeController::DesktopWritingModeController(QObject* parent)
    : DesktopWritingModeController(Services{}, parent) {}

DesktopWritingModeController::DesktopWritingModeController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // From here on both pointers are non-null, so the typing code uses them without checking.
    if (services_.clock == nullptr) services_.clock = &SystemClock::instance();
    if (services_.timer == nullptr) services_.timer = &writingModeQtTimer();
}

// The timer contexts are members, so destruction also cancels the callbacks that captured this.
DesktopWritingModeController::~DesktopWritingModeController() = default;

DesktopWritingModeController::PreferenceSource DesktopWritingModeController::readyPreferences(
    std::shared_ptr<platform::PreferenceStore> store) {
    return [store = std::move(store)] { return writingModeOpenStore(store); };
}

void DesktopWritingModeController::provide(QObject* scope, DesktopWritingModeController* controller) {
    DesktopWritingModeScope::provide(scope, controller);
}

DesktopWritingModeController* DesktopWritingModeController::maybeOf(const QObject* object) {
    return DesktopWritingModeScope::maybeOf(object);
}

QCoro::Task<void> DesktopWritingModeController::load() {
    if (!services_.preferences) co_return;
    // The controller may be deleted while the store opens, so self must be tested before any
    // member is read after the await.
    const QPointer<DesktopWritingModeController> self(this);
    std::shared_ptr<platform::PreferenceStore> store;
    try {
        QCoro::Task<std::shared_ptr<platform::PreferenceStore>> opening = services_.preferences();
        store = co_await opening;
    } catch (...) {
        qDebug().noquote().nospace() << "[DesktopWritingModes] preferences unavailable: "
                                     << describeException(std::current_exception()).text;
    }
    if (!self || disposed_ || !store) co_return;
    // A key with no stored value falls back to the default, and the value read is not written
    // back.
    if (!focusModeSet_) focusMode_ = store->readBool(kFocusModeKey).value_or(false);
    if (!typewriterModeSet_) typewriterMode_ = store->readBool(kTypewriterModeKey).value_or(false);
    if (!autoImmersiveSet_) autoImmersive_ = store->readBool(kAutoImmersiveKey).value_or(true);
    notify();
}

void DesktopWritingModeController::setFocusMode(bool on) {
    if (focusMode_ == on) return;
    focusMode_ = on;
    focusModeSet_ = true;
    notify();
    store(kFocusModeKey, on);
}

void DesktopWritingModeController::setTypewriterMode(bool on) {
    if (typewriterMode_ == on) return;
    typewriterMode_ = on;
    typewriterModeSet_ = true;
    notify();
    store(kTypewriterModeKey, on);
}

void DesktopWritingModeController::setAutoImmersiveEnabled(bool enabled) {
    if (autoImmersive_ == enabled) return;
    autoImmersive_ = enabled;
    autoImmersiveSet_ = true;
    // An automatic immersion implies immersive_, so exitImmersive() below is sure to notify; both
    // branches therefore reset the session and emit changed() once.
    if (enabled || !immersiveAutomatic_) {
        resetTypingSession();
        notify();
    } else {
        // The typing that started this immersion no longer may.
        exitImmersive();
    }
    store(kAutoImmersiveKey, enabled);
}

void DesktopWritingModeController::toggleImmersive() {
    if (immersive_) {
        exitImmersive();
    } else {
        enterImmersion(false);
    }
}

void DesktopWritingModeController::enterImmersive() { enterImmersion(false); }

void DesktopWritingModeController::exitImmersive() {
    if (!immersive_) {
        resetTypingSession();
        return;
    }
    immersive_ = false;
    immersiveAutomatic_ = false;
    resetTypingSession();
    notify();
}

void DesktopWritingModeController::resetTypingSession() {
    cancelTypingTimers();
    sessionStartMs_.reset();
    lastInputMs_.reset();
    typedCharacters_ = 0;
}

void DesktopWritingModeController::onPeripheralAction() {
    // Cleared before leaving immersion, so listeners of changed() already see the editor as
    // unfocused.
    editorFocused_ = false;
    if (immersive_) exitImmersive();
    resetTypingSession();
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
    if (disposed_ || !autoImmersive_ || immersive_ || !editorFocused_ || !selectionCollapsed_ || characters <= 0) {
        return;
    }
    // A chunk of 24 characters still counts as typing; one of 25 discards the whole session,
    // including what was typed before it.
    if (characters > kLargestTypedChunk) {
        resetTypingSession();
        return;
    }
    const qint64 now = services_.clock->nowMs();
    // Covers an idle timer that has not fired yet. A gap of exactly 3000 ms continues the session;
    // at 3001 ms this input starts a new one with its own count.
    if (lastInputMs_ && now - *lastInputMs_ > kLongestPause.count()) {
        cancelTypingTimers();
        sessionStartMs_.reset();
        typedCharacters_ = 0;
    }
    if (!sessionStartMs_) sessionStartMs_ = now;
    lastInputMs_ = now;
    typedCharacters_ += characters;

    // A pause longer than the idle limit ends the session.
    idleTimer_ = std::make_unique<QObject>();
    // Assigning the new context above destroyed the previous one, so the idle limit runs from the
    // latest input.
    services_.timer->singleShot(kIdleLimit, idleTimer_.get(), [this] {
        // resetTypingSession() would otherwise delete this context in the middle of its own
        // callback; releasing it first leaves the deletion to the event loop.
        idleTimer_.release()->deleteLater();
        resetTypingSession();
    });

    immersionTimer_.reset();
    // The wait is measured from the session's start, not from this input: started at 10000 ms with
    // input at 14000 ms, 2000 ms remain and the check runs at 16000 ms.
    const qint64 remaining = kSustainedTyping.count() - (now - *sessionStartMs_);
    if (remaining > 0) {
        immersionTimer_ = std::make_unique<QObject>();
        services_.timer->singleShot(std::chrono::milliseconds(remaining), immersionTimer_.get(), [this] {
            immersionTimer_.release()->deleteLater();
            tryAutomaticImmersion();
        });
    } else {
        // Reached when six seconds have already passed, for instance because the timer is late;
        // this input then makes the check itself.
        tryAutomaticImmersion();
    }
}

// Checks all conditions again, since time has passed since the input that scheduled it. With a
// start at 10000 ms, a last input at 14000 ms and five characters, the check at 16000 ms passes:
// 6000 ms sustained, 2000 ms of pause.
void DesktopWritingModeController::tryAutomaticImmersion() {
    if (!sessionStartMs_ || !lastInputMs_) return;
    const qint64 now = services_.clock->nowMs();
    const bool sustained = now - *sessionStartMs_ >= kSustainedTyping.count() &&
                           now - *lastInputMs_ <= kLongestPause.count() && typedCharacters_ >= kMinimumCharacters;
    if (sustained && autoImmersive_ && editorFocused_ && selectionCollapsed_ && !immersive_) {
        enterImmersion(true);
    } else {
        // A failed check discards the session, so four characters in six seconds do not carry
        // over; the next input starts again from zero.
        resetTypingSession();
    }
}

// Stops the timers but keeps the session's times and count, which exitImmersive() clears later. An
// immersion already running keeps its automatic flag.
void DesktopWritingModeController::enterImmersion(bool automatic) {
    if (immersive_) return;
    cancelTypingTimers();
    immersive_ = true;
    immersiveAutomatic_ = automatic;
    notify();
}

void DesktopWritingModeController::cancelTypingTimers() {
    immersionTimer_.reset();
    idleTimer_.reset();
}

void DesktopWritingModeController::notify() {
    if (!disposed_) Q_EMIT changed();
}

// The write runs detached with its own copies of source, key and value, and its failures are
// reported under the tag instead of reaching the setter.
void DesktopWritingModeController::store(const QString& key, bool value) {
    if (!services_.preferences) return;
    spawnReported(writeWritingModePreference(services_.preferences, key, value), kWritingModeTag);
}

void DesktopWritingModeController::registerChapterTools(ChapterTools tools, QObject* owner) {
    if (disposed_) return;
    toolsOwner_ = owner;
    tools_ = std::move(tools);
    Q_EMIT chapterToolsChanged();
}

void DesktopWritingModeController::unregisterChapterTools(const QObject* owner) {
    // A page that closes after another has registered must not remove the newer tools. The null
    // test matters because toolsOwner_ also reads as null once its owner is destroyed.
    if (owner == nullptr || owner != toolsOwner_) return;
    toolsOwner_ = nullptr;
    tools_ = {};
    if (!disposed_) Q_EMIT chapterToolsChanged();
}

QWidget* DesktopWritingModeController::buildChapterInfoPanel(QWidget* parent) const {
    // An owner that went without unregistering lends nothing.
    if (!toolsOwner_ || !tools_.buildInfoPanel) return nullptr;
    return tools_.buildInfoPanel(parent);
}

void DesktopWritingModeController::requestChapterMoreActions(std::optional<QRect> anchor) const {
    if (toolsOwner_ && tools_.requestMoreActions) tools_.requestMoreActions(anchor);
}

const std::function<void()>& DesktopWritingModeController::chapterTool(ChapterTool tool) const {
    switch (tool) {
    case ChapterTool::annotations:
        return tools_.openAnnotations;
    case ChapterTool::search:
        return tools_.openSearch;
    case ChapterTool::summary:
        return tools_.openSummary;
    case ChapterTool::brightness:
        return tools_.openBrightness;
    case ChapterTool::typeset:
        return tools_.openTypeset;
    }
    // Only a value outside the enumeration gets here; the switch handles all the named tools.
    return tools_.openAnnotations;
}

bool DesktopWritingModeController::offersChapterTool(ChapterTool tool) const {
    // The owner is tested first because tools_ can still hold callbacks of a page that has been
    // destroyed.
    return toolsOwner_ && chapterTool(tool);
}

void DesktopWritingModeController::openChapterTool(ChapterTool tool) const {
    if (!offersChapterTool(tool)) return;
    // A copy: the tool may register again while it runs.
    const std::function<void()> open = chapterTool(tool);
    open();
}

void DesktopWritingModeController::dispose() {
    // Set first, so a load() still waiting stops when it resumes. The tools go without
    // chapterToolsChanged().
    disposed_ = true;
    cancelTypingTimers();
    toolsOwner_ = nullptr;
    tools_ = {};
}

void DesktopWritingModeScope::provide(QObject* scope, DesktopWritingModeController* controller) {
    // The property holds a guarded pointer, so a scope that outlives its controller yields null
    // instead of a dangling address.
    scope->setProperty(kWritingModeScopeProperty, QVariant::fromValue(QPointer<QObject>(controller)));
}

DesktopWritingModeController* DesktopWritingModeScope::maybeOf(const QObject* object) {
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        const QVariant offered = o->property(kWritingModeScopeProperty);
        // The nearest scope ends the walk even when its controller is null or gone, so an outer
        // scope never shows through.
        if (offered.isValid()) return qobject_cast<DesktopWritingModeController*>(offered.value<QPointer<QObject>>());
    }
    return nullptr;
}

}  // namespace quillory::desktop

#include "moc_desktop_writing_mode_controller.cpp"
