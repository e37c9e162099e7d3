#pragma once
// Key sounds for one editor. Wrapped around the widget that holds the
// editor, it keeps the chosen style's sound prepared before the first
// keystroke (on creation and whenever sounds are switched on or the style
// changes) and plays one sound per key typed into a focused widget inside it,
// after the key has been handled, so a sound never delays the text.

#include "features/settings/domain/app_settings_state.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace quillory::desktop {

class DesktopTypingSoundEngine;

// "sounds/typing/<style>.wav", inside the assets folder.
QString desktopTypingSoundAssetPath(settings::EditorKeySoundStyle style);

class DesktopTypingSoundListener final : public QObject {
    Q_OBJECT

public:
    struct Choice {
        bool enabled = false;
        settings::EditorKeySoundStyle style = settings::EditorKeySoundStyle::Typewriter;
        double volume = 0.35;
    };

    // A child of editorHost; the engine outlives it.
    DesktopTypingSoundListener(DesktopTypingSoundEngine& engine, QWidget* editorHost, Choice choice);
    ~DesktopTypingSoundListener() override;

    void update(Choice choice);

    // The process-wide engine over the copied "assets" folder; the first call fixes the folder.
    static DesktopTypingSoundEngine& sharedEngine(const QString& assetFolder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followFocus(QWidget* now);
    void prepare();
    void playLater();

    DesktopTypingSoundEngine& engine_;
    QPointer<QWidget> host_;
    QPointer<QWidget> watched_;
    Choice choice_;
};

}  // namespace quillory::desktop
