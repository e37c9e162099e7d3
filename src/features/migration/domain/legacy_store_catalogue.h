#pragma once
// What the legacy local storage holds and what of it may leave the device:
// the twelve stores, the three direct values, the kept settings keys and the
// one rule that tells an identity secret. The extractor drops by these and
// the archive codec checks by the same.

#include <QString>
#include <QStringList>

#include <array>
#include <string>

namespace quillory::migration {

namespace legacy_store {
inline const QString kWritingSettings = QStringLiteral("AppKV34_Settings");
inline const QString kBooks = QStringLiteral("KV_Books");
inline const QString kActors = QStringLiteral("KV_Actors");
inline const QString kActorLines = QStringLiteral("KV_ActorLines");
inline const QString kTopics = QStringLiteral("KV_Topics");
inline const QString kAppSettings = QStringLiteral("APP_Settings");
inline const QString kUsers = QStringLiteral("APP_Users");
}  // namespace legacy_store

// The twelve store names in their declared order.
const QStringList& legacyStoreNames();
// The same names in ascending UTF-16 order, the order the payload is written in.
const QStringList& legacyStoreNamesSorted();
// "QN_Lan", "QN_OnlyCN", "QN_Selected".
const QStringList& legacyDirectValueNames();

// The 38 writing-setting keys kept of "AppKV34_Settings" records.
bool isKeptWritingSettingKey(const std::string& key);
// The two keys kept of "APP_Settings" records.
bool isKeptAppSettingKey(const std::string& key);

// Lower-cased with everything but a-z and 0-9 removed: "Access_Token" and
// "access-token" both become "accesstoken".
QString normalisedLegacySecretKey(const std::string& key);
// Whether a key of an account record names a reusable sign-in credential.
bool isLegacyIdentitySecretKey(const std::string& key);

}  // namespace quillory::migration
