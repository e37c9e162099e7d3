/*
 * Holds the fixed name lists and answers lookups against them. Each list is built on first use and
 * then shared by reference for the rest of the run. Settings keys are matched exactly as written,
 * while secret names are matched after normalisation.
 */
#include "features/migration/domain/legacy_store_catalogue.h"

#include "core/json.h"

#include <QSet>

#include <algorithm>

namespace quillory::migration {
namespace {

QSet<QString> latinSet(std::initializer_list<const char*> names) {
    QSet<QString> set;
    for (const char* name : names) {
        set.insert(QString::fromLatin1(name));
    }
    return set;
}

const QSet<QString>& writingSettingKeys() {
    // Initialising a local static is thread-safe in C++, so the first calls may come from several
    // threads at once.
    static const QSet<QString> keys = latinSet(
        {"startpage",     "bookType",         "currentType",     "scriptStyle",    "hTopicGap",      "vTopicGap",
         "startLineWidth", "expandRadios",    "theme",           "showNumber",     "showLength",     "showSubtitle",
         "showPublishFirst", "neverShowUpdate", "hideHomeMenu",  "fontsize",       "flipper",        "savetime",
         "wordCount",     "writeExpand",      "paramIndent",     "fontfamily",     "nickname",       "designLineStyle",
         "popupPositionRight", "onlyWifi",    "syncTime",        "writeViewFirst", "largeFont",      "loadPicture",
         "hideWritePopup", "zoomLevel",       "hideOpacityRect", "checkFilterWords", "lightbgcolor", "splashbgcolor",
         "darkbgcolor",   "readbgcolor"});
    return keys;
}

const QSet<QString>& identitySecretNames() {
    // Entries must be written in normalised form, lower case with no separators: a name such as
    // "access_token" in this list would never match.
    static const QSet<QString> names =
        latinSet({"password", "passwordhash", "passwordstr", "passwd", "basepass", "sessionkey", "accesstoken",
               "refreshtoken", "oauthtoken", "authtoken", "idtoken", "sessiontoken", "bearertoken", "authorization",
               "token", "jwt", "secret", "clientsecret"});
    return names;
}

}  // namespace

const QStringList& legacyStoreNames() {
    static const QStringList names{QStringLiteral("AppKV34_Settings"), QStringLiteral("KV_Templates"),
                                   QStringLiteral("KV_Themes"),        QStringLiteral("KV_Tags"),
                                   QStringLiteral("KV_Books"),         QStringLiteral("KV_Actors"),
                                   QStringLiteral("KV_ActorLines"),    QStringLiteral("KV_Topics"),
                                   QStringLiteral("KV_PSS"),           QStringLiteral("KV_Recycles"),
                                   QStringLiteral("APP_Settings"),     QStringLiteral("APP_Users")};
    return names;
}

const QStringList& legacyStoreNamesSorted() {
    static const QStringList names = [] {
        QStringList sorted = legacyStoreNames();
        // Sorts a copy, so the declared order stays as it is. Upper-case letters come before
        // lower-case ones, which puts "APP_Settings" before "AppKV34_Settings".
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return names;
}

const QStringList& legacyDirectValueNames() {
    static const QStringList names{QStringLiteral("QN_Lan"), QStringLiteral("QN_OnlyCN"), QStringLiteral("QN_Selected")};
    return names;
}

bool isKeptWritingSettingKey(const std::string& key) { return writingSettingKeys().contains(json::toQString(key)); }

bool isKeptAppSettingKey(const std::string& key) { return key == "messageSound" || key == "usePassword"; }

QString normalisedLegacySecretKey(const std::string& key) {
    const QString lower = json::toQString(key).toLower();
    QString normalised;
    normalised.reserve(lower.size());
    for (const QChar c : lower) {
        // Only ASCII letters and digits pass, so accented letters vanish as separators do, and a
        // key without any such character becomes empty.
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            normalised.append(c);
        }
    }
    return normalised;
}

// The whole normalised name must match: "Session-Key" becomes "sessionkey" and is a secret, while
// "tokenCount" becomes "tokencount" and is not.
bool isLegacyIdentitySecretKey(const std::string& key) { return identitySecretNames().contains(normalisedLegacySecretKey(key)); }

}  // namespace quillory::migration
