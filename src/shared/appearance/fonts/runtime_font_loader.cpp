/*
 * Loads catalogue fonts on demand and answers with the family to draw in. ensureFamily tries the
 * remembered results, then joins a load in flight, then starts one; load does the work and settle
 * records the outcome and wakes the waiters. An id moves from inFlight_ and promises_ to
 * loadedFamilies_ in settle, so it is pending or known, not both.
 */
#include "shared/appearance/fonts/runtime_font_loader.h"

#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/font_registration.h"
#include "shared/assets/app_asset_store.h"

#include <QCoroFuture>

#include <QPointer>

namespace quillory::appearance {

RuntimeFontLoader::RuntimeFontLoader(AppFontCatalog& catalog, const assets::AppAssetStore& assets, QObject* parent)
    : QObject(parent), catalog_(catalog), assets_(assets) {}

RuntimeFontLoader::~RuntimeFontLoader() {
    for (const std::shared_ptr<QPromise<QString>>& promise : std::as_const(promises_)) {
        // Finishes the promises that settle has not taken, so coroutines awaiting them resume with
        // an empty family. ensureFamily touches no member after its await, which is what makes
        // resuming here possible.
        promise->addResult(QString());
        promise->finish();
    }
}

QCoro::Task<std::optional<QString>> RuntimeFontLoader::ensureFamily(std::optional<QString> id) {
    const std::optional<QString> normalized = AppFontCatalog::normalizeFontId(id);
    if (!normalized) {
        co_return std::nullopt;
    }
    if (*normalized == kApplicationFontId) {
        co_return *normalized;
    }
    if (const auto known = loadedFamilies_.constFind(*normalized); known != loadedFamilies_.cend()) {
        // An empty stored family marks an id that failed before; it is answered as absent without
        // another attempt.
        co_return known->isEmpty() ? std::nullopt : std::optional<QString>(*known);
    }
    QFuture<QString> pending = inFlight_.value(*normalized);
    if (!inFlight_.contains(*normalized)) {
        auto promise = std::make_shared<QPromise<QString>>();
        promise->start();
        pending = promise->future();
        // Both maps have to be filled before load runs, because settle may take the entries out
        // again before load returns. The local copy of the future stays valid for the await below.
        inFlight_.insert(*normalized, pending);
        promises_.insert(*normalized, promise);
        // Runs on by itself (it may settle before returning); settle() finishes the promise.
        load(*normalized);
    }
    const QString family = co_await pending;
    co_return family.isEmpty() ? std::nullopt : std::optional<QString>(family);
}

std::optional<QString> RuntimeFontLoader::familyFor(const std::optional<QString>& id) const {
    const std::optional<QString> normalized = AppFontCatalog::normalizeFontId(id);
    if (!normalized) {
        return std::nullopt;
    }
    if (*normalized == kApplicationFontId) {
        return normalized;
    }
    const QString family = loadedFamilies_.value(*normalized);
    return family.isEmpty() ? std::nullopt : std::optional<QString>(family);
}

QCoro::Task<void> RuntimeFontLoader::load(QString id) {
    // The loader may be destroyed during the await, so members are used afterwards only if this
    // pointer still holds.
    const QPointer<RuntimeFontLoader> alive(this);
    std::optional<QString> family;
    try {
        family = co_await registerEntry(catalog_, assets_, id);
    } catch (const std::exception&) {
        // A font that cannot be had keeps its text in the fallback family.
        family.reset();
    }
    if (alive) {
        settle(id, family.value_or(QString()));
    }
}

QCoro::Task<std::optional<QString>> RuntimeFontLoader::registerEntry(AppFontCatalog& catalog,
                                                                     const assets::AppAssetStore& assets, QString id) {
    const QList<AppFontCatalogEntry> entries = co_await catalog.load();
    for (const AppFontCatalogEntry& entry : entries) {
        if (entry.id != id) {
            continue;
        }
        const std::optional<QString> family = entry.resolvedFamily();
        if (entry.asset.isEmpty() || !family) {
            // The first entry with the id decides; one with no asset or no family counts as a
            // failure.
            co_return std::nullopt;
        }
        QCoro::Task<QStringList> registering = registerAssetFont(assets, entry.asset, *family);
        co_await registering;
        co_return family;
    }
    co_return std::nullopt;
}

void RuntimeFontLoader::settle(const QString& id, const QString& family) {
    // Stored before the signal, so slots that call familyFor already see the new family. A failure
    // is stored too but emits nothing, as there is nothing new to draw.
    loadedFamilies_.insert(id, family);
    inFlight_.remove(id);
    const std::shared_ptr<QPromise<QString>> promise = promises_.take(id);
    if (!family.isEmpty()) {
        Q_EMIT changed();
    }
    promise->addResult(family);
    promise->finish();
}

}  // namespace quillory::appearance

#include "moc_runtime_font_loader.cpp"
