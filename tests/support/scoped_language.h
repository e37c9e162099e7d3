#pragma once
// The text tables of one language, read from the source assets and installed
// for as long as the object lives.
//
//     const test::ScopedLanguage english(QStringLiteral("en"));

#include "l10n/localization_scope.h"
#include "platform/preferences/preference_store.h"

#include <QString>

namespace quillory::test {

class ScopedLanguage {
public:
    explicit ScopedLanguage(const QString& languageCode);
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_;
};

}  // namespace quillory::test
