#pragma once
// Key sounds while the author types. The engine keeps the sound of one style
// loaded in its player and plays it per keystroke. Style changes may overlap:
// each preparation takes the next generation number, and a load whose
// generation has been overtaken leaves nothing ready, so the last requested
// style wins and a play for an older style stays silent.

#include "features/settings/domain/app_settings_state.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {
class SharedCompletion;
}

namespace quillory::desktop {

// What makes a loaded key sound audible.
class TypingSoundPlayer {
public:
    virtual ~TypingSoundPlayer() = default;
    // Loads the asset's bytes ("assets/..." key) unless that key is loaded and
    // readies the sound for volume 0..1; throws when the asset cannot be loaded.
    virtual QCoro::Task<void> prepare(QString assetKey, double volume) = 0;
    // Starts the loaded sound at volume 0..1; false when it could not be started.
    virtual bool play(double volume) = 0;
};

class DesktopTypingSoundEngine {
public:
    // The asset key ("assets/...") of a style's sound.
    using AssetKeyOf = std::function<QString(settings::EditorKeySoundStyle)>;

    DesktopTypingSoundEngine(TypingSoundPlayer& player, AssetKeyOf assetKeyOf);
    ~DesktopTypingSoundEngine();

    // Makes the style's sound ready at volume; completes when this request
    // (or the one it joined) is settled. A failed load is logged, never thrown.
    QCoro::Task<void> prepare(settings::EditorKeySoundStyle style, double volume);
    // Prepares the style, then plays one key sound unless a newer style was
    // requested meanwhile. Never throws.
    QCoro::Task<void> play(settings::EditorKeySoundStyle style, double volume);

    std::optional<settings::EditorKeySoundStyle> readyStyle() const { return ready_; }

private:
    struct Pending {
        std::shared_ptr<SharedCompletion> done;
        settings::EditorKeySoundStyle style;
        int generation;
    };

    QCoro::Task<void> runPreparation(std::shared_ptr<SharedCompletion> previous, settings::EditorKeySoundStyle style,
                                     double volume, int generation, std::shared_ptr<SharedCompletion> done);
    QCoro::Task<void> load(settings::EditorKeySoundStyle style, double volume, int generation);

    TypingSoundPlayer& player_;
    AssetKeyOf assetKeyOf_;
    std::optional<settings::EditorKeySoundStyle> ready_;
    std::optional<Pending> pending_;
    int generation_ = 0;
    // Cleared on destruction, so preparations still running touch nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::desktop
