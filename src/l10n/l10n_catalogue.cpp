/*
 * Expands the catalogue into one constant array and finds its entries by key through a hash of
 * array positions. The hash is built on the first look-up and not changed afterwards.
 */
#include "l10n/l10n_catalogue.h"

#include <QHash>

#include <iterator>

namespace quillory::l10n {
namespace {

using enum CatalogueKind;

// Adjacent string literals join, so a two-argument method with a1 = from and a2 = to stores
// "from,to", the form argumentNames splits again.
constexpr CatalogueKey kKeys[] = {
#define L10N_TEXT(key) {#key, accessor, "", #key},
#define L10N_TEXT_AS(member, key) {key, accessor, "", #member},
#define L10N_TEMPLATE(key, placeholders) {#key, screenTemplate, placeholders, #key},
#define L10N_METHOD1(key, k1, a1) {#key, accessor, #a1, #key},
#define L10N_METHOD2(key, k1, a1, k2, a2) {#key, accessor, #a1 "," #a2, #key},
#define L10N_METHOD3(key, k1, a1, k2, a2, k3, a3) {#key, accessor, #a1 "," #a2 "," #a3, #key},
#define L10N_METHOD5(key, k1, a1, k2, a2, k3, a3, k4, a4, k5, a5) \
    {#key, accessor, #a1 "," #a2 "," #a3 "," #a4 "," #a5, #key},
#define L10N_BYNAME(key, arguments) {key, byName, arguments, ""},
#define L10N_STANDBY(key, arguments) {key, standBy, arguments, ""},
#define L10N_BUILT(key) {key, built, "", ""},
#define L10N_DATA(key) {key, data, "", ""},
#include "l10n/l10n_catalogue.def"
};

const QHash<QString, int>& indexByKey() {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> out;
        out.reserve(static_cast<qsizetype>(std::size(kKeys)));
        for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i) {
            // insert replaces an existing entry, so if a key occurred twice the later position
            // would be found.
            out.insert(QString::fromLatin1(kKeys[i].key), i);
        }
        return out;
    }();
    return index;
}

}  // namespace

std::span<const CatalogueKey> catalogueKeys() { return kKeys; }

const CatalogueKey* findCatalogueKey(const QString& key) {
    const auto it = indexByKey().constFind(key);
    // The pointer leads into the static array, so it stays valid and the caller must not delete
    // it.
    return it == indexByKey().constEnd() ? nullptr : &kKeys[it.value()];
}

QStringList argumentNames(const CatalogueKey& key) {
    // Skipping empty parts makes "" an empty list; otherwise it would give one empty name.
    return QString::fromLatin1(key.arguments).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

}  // namespace quillory::l10n
