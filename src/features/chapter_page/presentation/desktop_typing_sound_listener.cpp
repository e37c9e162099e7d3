/*
 * Turns typing inside one editor host into key sounds. Focus changes move a single event filter
 * onto the focused widget while it lies inside the host, and off it again otherwise. The filter
 * picks out events that change text and queues one engine call for each, using the choice held at
 * the moment the call runs.
 */
#include "features/chapter_page/presentation/desktop_typing_sound_listener.h"

#include "core/spawn_logged.h"
#include "features/chapter_page/application/desktop_typing_sound_engine.h"
#include "features/chapter_page/data/qt_typing_sound_player.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace quillory::desktop {

namespace {

const QString kTypingSoundListenerTag = QStringLiteral("[AUDIO-DIAG] typing sound failed: ");

// A key that writes or removes text; shortcuts and navigation stay silent.
bool typingSoundCountsKey(const QKeyEvent& key) {
    // These keys are matched by name because their text is empty or a control character, which the
    // printable test below would reject.
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    default:
        break;
    }
    const QString text = key.text();
    // Shift and Alt do not silence a key: Shift+A counts, Ctrl+V does not, and an arrow key has no
    // text at all.
    return !text.isEmpty() && text.front().isPrint() && !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

// The engine's player over the QSoundEffect one.
class TypingSoundListenerOutput final : public TypingSoundPlayer {
public:
    // Keeps a reference, so the player has to outlive this object.
    explicit TypingSoundListenerOutput(QtTypingSoundPlayer& player) : player_(player) {}
    QCoro::Task<void> prepare(QString assetKey, double volume) override {
        return player_.prepare(std::move(assetKey), volume);
    }
    bool play(double volume) override { return player_.play(volume); }

private:
    QtTypingSoundPlayer& player_;
};

}  // namespace

QString desktopTypingSoundAssetPath(settings::EditorKeySoundStyle style) {
    return QStringLiteral("sounds/typing/") + settings::keySoundStyleName(style) + QStringLiteral(".wav");
}

DesktopTypingSoundEngine& DesktopTypingSoundListener::sharedEngine(const QString& assetFolder) {
    // Both live for the whole process.
    static auto* player = new QtTypingSoundPlayer(assetFolder);
    // Each object is built from the one before it, so the order matters. None is deleted, which
    // avoids any question of teardown order at exit.
    static auto* output = new TypingSoundListenerOutput(*player);
    static auto* engine = new DesktopTypingSoundEngine(*output, [](settings::EditorKeySoundStyle style) {
        return QStringLiteral("assets/") + desktopTypingSoundAssetPath(style);
    });
    return *engine;
}

DesktopTypingSoundListener::DesktopTypingSoundListener(DesktopTypingSoundEngine& engine, QWidget* editorHost,
                                                       Choice choice)
    : QObject(editorHost), engine_(engine), host_(editorHost), choice_(choice) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
    // The signal reports only later changes; this call picks up a widget that already has the
    // focus.
    followFocus(QApplication::focusWidget());
    if (choice_.enabled) prepare();
}

DesktopTypingSoundListener::~DesktopTypingSoundListener() {
    // watched_ is null if the widget was destroyed first.
    if (watched_) watched_->removeEventFilter(this);
}

// A new volume alone prepares nothing, because it is passed along with every play call: going from
// 0.35 to 0.6 takes effect at the next key.
void DesktopTypingSoundListener::update(Choice choice) {
    const bool wasEnabled = choice_.enabled;
    const bool styleChanged = choice.style != choice_.style;
    choice_ = choice;
    if (choice_.enabled && (!wasEnabled || styleChanged)) prepare();
}

void DesktopTypingSoundListener::followFocus(QWidget* now) {
    // Null when nothing has the focus or the focus is outside the host, which then takes the
    // filter off.
    QWidget* inside = now && host_ && host_->isAncestorOf(now) ? now : nullptr;
    if (inside == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = inside;
    if (watched_) watched_->installEventFilter(this);
}

bool DesktopTypingSoundListener::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && choice_.enabled) {
        if (event->type() == QEvent::KeyPress && typingSoundCountsKey(*static_cast<QKeyEvent*>(event))) {
            playLater();
        } else if (event->type() == QEvent::InputMethod) {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            // Composing counts as well as committing, so each change of the pending text sounds.
            // An event that merely clears it is silent.
            if (!input->commitString().isEmpty() || !input->preeditString().isEmpty()) playLater();
        }
    }
    // The base class returns false, so the editor still receives every event.
    return QObject::eventFilter(watched, event);
}

void DesktopTypingSoundListener::prepare() {
    spawnLogged(engine_.prepare(choice_.style, choice_.volume), kTypingSoundListenerTag);
}

void DesktopTypingSoundListener::playLater() {
    // Queued: the editor applies the key first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again because sounds may have been switched off since the key was pressed.
            // If the listener is destroyed first, Qt discards the queued call.
            if (choice_.enabled) spawnLogged(engine_.play(choice_.style, choice_.volume), kTypingSoundListenerTag);
        },
        Qt::QueuedConnection);
}

}  // namespace quillory::desktop

#include "moc_desktop_typing_sound_listener.cpp"
