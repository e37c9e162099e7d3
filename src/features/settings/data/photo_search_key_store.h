#pragma once
// The access keys of the two photo services, kept in the secure store
// because they are credentials. There is no built-in key: a service without
// one is never asked.

#include "platform/photos/online_photo_search.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quillory::app {
class AppSecureStore;
}

namespace quillory::settings {

inline constexpr QStringView kUnsplashAccessKeyName = u"photoSearch.unsplashAccessKey";
inline constexpr QStringView kPixabayApiKeyName = u"photoSearch.pixabayApiKey";

// What is wrong with a key's form, or none; the empty key is valid (it
// removes the key).
std::optional<QString> photoSearchKeyProblem(platform::PhotoProvider provider, const QString& key);

class PhotoSearchKeyError : public AppError {
public:
    using AppError::AppError;
};

class PhotoSearchKeyStore {
public:
    explicit PhotoSearchKeyStore(std::shared_ptr<app::AppSecureStore> store);

    QCoro::Task<platform::PhotoServiceKeys> load();
    // Both keys are checked before either is written: PhotoSearchKeyError
    // names the first wrong one. Keys are stored trimmed; an empty one is
    // removed.
    QCoro::Task<void> save(platform::PhotoServiceKeys keys);

private:
    std::shared_ptr<app::AppSecureStore> store_;
};

}  // namespace quillory::settings
