#pragma once
// The key catalogue as data, for look-ups by name that pass positional values
// and for the checks of the text tables.

#include <QString>
#include <QStringList>

#include <span>

namespace quillory::l10n {

enum class CatalogueKind {
    accessor,   // a property or method of AppLocalizations
    screenTemplate,  // an accessor property whose placeholders the screen fills
    byName,     // looked up by name
    standBy,    // looked up by name; the screen carries a stand-by text
    built,      // a prefix joined with a stored value
    data,       // arrives in data
};

struct CatalogueKey {
    const char* key;
    CatalogueKind kind;
    const char* arguments;  // placeholder names, comma-separated, in call order
    const char* member;     // the accessor member; empty for other kinds
};

// In catalogue order.
std::span<const CatalogueKey> catalogueKeys();

// Null when the key is not in the catalogue.
const CatalogueKey* findCatalogueKey(const QString& key);

QStringList argumentNames(const CatalogueKey& key);

}  // namespace quillory::l10n
