/*
 * Stores the language code under the scope's own preference key before initializing and
 * installing, because the scope is built over that store.
 */
#include "scoped_language.h"

#include "l10n/quillory_asset_loader.h"
#include "test_locations.h"

namespace quillory::test {

ScopedLanguage::ScopedLanguage(const QString& languageCode)
    : scope_(preferences_, l10n::QuilloryAssetLoader(sourceAssetFolder())) {
    preferences_.writeString(l10n::LocalizationScope::preferenceKey(), languageCode);
    scope_.initialize();
    scope_.install();
}

}  // namespace quillory::test
