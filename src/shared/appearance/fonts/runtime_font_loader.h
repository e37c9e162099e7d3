#pragma once
// Registers catalogue fonts with the text engine the first time something
// asks for them: once per id, one shared load for concurrent callers, and a
// failure is remembered until the program ends.

#include <QCoroTask>

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::appearance {

class AppFontCatalog;

class RuntimeFontLoader : public QObject {
    Q_OBJECT

public:
    RuntimeFontLoader(AppFontCatalog& catalog, const assets::AppAssetStore& assets, QObject* parent = nullptr);
    // Callers still waiting get absent.
    ~RuntimeFontLoader() override;

    // The family to draw with, or absent for every kind of failure; never throws.
    QCoro::Task<std::optional<QString>> ensureFamily(std::optional<QString> id);
    // What is known now; never starts a load.
    std::optional<QString> familyFor(const std::optional<QString>& id) const;

Q_SIGNALS:
    // Once per family registered.
    void changed();

private:
    QCoro::Task<void> load(QString id);
    // Touches no loader state, so a loader destroyed meanwhile is no harm.
    static QCoro::Task<std::optional<QString>> registerEntry(AppFontCatalog& catalog,
                                                             const assets::AppAssetStore& assets, QString id);
    void settle(const QString& id, const QString& family);

    AppFontCatalog& catalog_;
    const assets::AppAssetStore& assets_;
    // id -> registered family; empty for a failed id.
    QHash<QString, QString> loadedFamilies_;
    // id -> the one pending load; its result is empty on failure.
    QHash<QString, QFuture<QString>> inFlight_;
    QHash<QString, std::shared_ptr<QPromise<QString>>> promises_;
};

}  // namespace quillory::appearance
