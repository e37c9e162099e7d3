/*
 * Checks the form of the two photo service keys and moves them between the secure store and a
 * PhotoServiceKeys value. Saving checks both keys first and then writes them one after the other,
 * while loading turns an entry that is not there into an empty string.
 */
#include "features/settings/data/photo_search_key_store.h"

#include "core/text.h"
#include "l10n/localized_text.h"
#include "shell/app_secure_store.h"

#include <QRegularExpression>

namespace quillory::settings {
namespace {

const QRegularExpression& unsplashKeyForm() {
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{64}$"));
    return form;
}

const QRegularExpression& pixabayKeyForm() {
    static const QRegularExpression form(QStringLiteral("^[0-9]{7}-[0-9a-f]{25}$"));
    return form;
}

// The store is taken by reference, so the caller must keep it alive until this task ends; save
// does so with its local shared pointer.
QCoro::Task<void> storeKey(app::AppSecureStore& store, QString name, QString key) {
    if (key.isEmpty()) {
        QCoro::Task<void> removing = store.remove(std::move(name));
        co_await removing;
    } else {
        QCoro::Task<void> writing = store.write(std::move(name), std::move(key));
        co_await writing;
    }
}

}  // namespace

std::optional<QString> photoSearchKeyProblem(platform::PhotoProvider provider, const QString& key) {
    const QString trimmed = text::trimmed(key);
    if (trimmed.isEmpty()) return std::nullopt;
    // Every provider other than Unsplash is held to the Pixabay form: seven digits, a hyphen and
    // 25 lowercase hex digits, 33 characters in all. Uppercase hex digits fail either form.
    const bool unsplash = provider == platform::PhotoProvider::Unsplash;
    if ((unsplash ? unsplashKeyForm() : pixabayKeyForm()).match(trimmed).hasMatch()) return std::nullopt;
    return l10n::textOf(unsplash ? QStringLiteral("photoSearchUnsplashKeyInvalid")
                                 : QStringLiteral("photoSearchPixabayKeyInvalid"),
                        {{QStringLiteral("provider"), platform::photoProviderName(provider)}});
}

PhotoSearchKeyStore::PhotoSearchKeyStore(std::shared_ptr<app::AppSecureStore> store) : store_(std::move(store)) {}

QCoro::Task<platform::PhotoServiceKeys> PhotoSearchKeyStore::load() {
    // The local copy keeps the secure store alive across the awaits, even if this object is
    // destroyed meanwhile.
    const std::shared_ptr<app::AppSecureStore> store = store_;
    platform::PhotoServiceKeys keys;
    QCoro::Task<std::optional<QString>> unsplash = store->read(kUnsplashAccessKeyName.toString());
    keys.unsplashAccessKey = (co_await unsplash).value_or(QString());
    QCoro::Task<std::optional<QString>> pixabay = store->read(kPixabayApiKeyName.toString());
    keys.pixabayApiKey = (co_await pixabay).value_or(QString());
    co_return keys;
}

QCoro::Task<void> PhotoSearchKeyStore::save(platform::PhotoServiceKeys keys) {
    const std::shared_ptr<app::AppSecureStore> store = store_;
    for (const auto& [provider, key] : {std::pair{platform::PhotoProvider::Unsplash, keys.unsplashAccessKey},
                                        std::pair{platform::PhotoProvider::Pixabay, keys.pixabayApiKey}}) {
        if (const std::optional<QString> problem = photoSearchKeyProblem(provider, key)) {
            throw PhotoSearchKeyError(QStringLiteral("photo_search_key_invalid"), *problem);
        }
    }
    // The two writes are separate: if the second fails, the first key stays changed.
    QCoro::Task<void> unsplash = storeKey(*store, kUnsplashAccessKeyName.toString(), text::trimmed(keys.unsplashAccessKey));
    co_await unsplash;
    QCoro::Task<void> pixabay = storeKey(*store, kPixabayApiKeyName.toString(), text::trimmed(keys.pixabayApiKey));
    co_await pixabay;
}

}  // namespace quillory::settings
