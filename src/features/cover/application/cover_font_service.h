#pragma once
// The fonts a cover, the reader and the writing page may use, with the load
// state of each: the catalogue's fonts as cover items, and a font other than
// the system one registered with the text engine the first time something
// asks for its family. Concurrent requests for one font share one load; a
// failed load is answered with none, never an error.
//
//     co_await fonts.initialize();
//     const std::optional<QString> family = co_await fonts.getOrLoadFontFamily(id);

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::appearance {
class AppFontCatalog;
class RuntimeFontLoader;
struct AppFontCatalogEntry;
}  // namespace quillory::appearance

namespace quillory::cover {

enum class CoverFontSource { builtin };
enum class CoverFontLoadState { idle, loading, loaded, failed };

// What copyWith replaces; an unset member keeps the current value.
struct CoverFontItemChanges {
    std::optional<std::optional<QString>> fontFamily;
    std::optional<bool> isCached;
    std::optional<CoverFontLoadState> loadState;
};

struct CoverFontItem {
    QString id;
    // The resolved family, else the id; getFontByCode finds fonts by it.
    QString code;
    QString name;
    QString englishName;
    CoverFontSource source = CoverFontSource::builtin;
    std::optional<QString> assetPath;
    QString previewSvg;
    QString previewSvgZh;
    QString previewSvgEn;
    bool isSystem = false;
    // Usable without a load: the system font, fonts with an asset, loaded fonts.
    bool isCached = false;
    CoverFontLoadState loadState = CoverFontLoadState::idle;
    // None for the system font, which draws in the default family.
    std::optional<QString> fontFamily;

    static CoverFontItem fromCatalogEntry(const appearance::AppFontCatalogEntry& entry);
    // The English name when preferred and not empty; else the name, else the English name.
    QString displayLabel(bool preferEnglish) const;
    CoverFontItem copyWith(const CoverFontItemChanges& changes) const;
    bool operator==(const CoverFontItem&) const = default;
};

class CoverFontService final : public QObject {
    Q_OBJECT

public:
    // The first service made becomes the process's shared one until it is destroyed.
    CoverFontService(appearance::AppFontCatalog& catalog, appearance::RuntimeFontLoader& loader,
                     QObject* parent = nullptr);
    ~CoverFontService() override;

    // Null until the composition root has made the service.
    static CoverFontService* shared();

    // Builds the list from the catalogue once; later calls return at once.
    // A failure of the catalogue reaches the caller and leaves the list empty.
    QCoro::Task<void> initialize();
    bool isInitialized() const { return initialized_; }

    // In catalogue order; empty before initialize.
    QList<CoverFontItem> fonts() const { return fonts_; }
    // By the normalised id; none for a blank or unknown id.
    std::optional<CoverFontItem> getFont(const QString& id) const;
    // By the normalised family; a blank, "system-default" or "none" code gives the system font.
    std::optional<CoverFontItem> getFontByCode(const std::optional<QString>& code) const;

    // The family to draw the font with; none for an unknown id, the system
    // font, or a font that cannot be loaded.
    QCoro::Task<std::optional<QString>> getOrLoadFontFamily(QString id);
    QCoro::Task<std::optional<QString>> getOrLoadFontFamilyByCode(std::optional<QString> code);

Q_SIGNALS:
    // After every change of a font's state.
    void changed();

private:
    struct PendingLoad;

    QCoro::Task<void> runLoad(QString id, std::shared_ptr<PendingLoad> pending);
    void updateFontState(const QString& id, const CoverFontItemChanges& changes);

    appearance::AppFontCatalog& catalog_;
    appearance::RuntimeFontLoader& loader_;
    QList<CoverFontItem> fonts_;
    bool initialized_ = false;
    std::shared_ptr<PendingLoad> initializing_;
    // Font id -> the one load under way.
    QHash<QString, std::shared_ptr<PendingLoad>> inFlight_;
};

}  // namespace quillory::cover
