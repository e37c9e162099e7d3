/*
 * Keeps one process-wide locale in a function-local static, which every member reads or changes
 * through stored().
 */
#include "l10n/app_language.h"

#include <optional>

namespace quillory::l10n {
namespace {

std::optional<LocaleTag>& stored() {
    static std::optional<LocaleTag> locale;
    return locale;
}

}  // namespace

// value_or evaluates its argument first, so the system locale is read even when one is set.
LocaleTag AppLanguage::current() { return stored().value_or(systemLocaleTag()); }

bool AppLanguage::isChinese() { return current().canonicalLanguage() == QStringView(kChinese); }

QString AppLanguage::listSeparator() { return isChinese() ? QStringLiteral("、") : QStringLiteral(", "); }

void AppLanguage::setCurrent(const LocaleTag& locale) { stored() = locale; }

void AppLanguage::clear() { stored().reset(); }

}  // namespace quillory::l10n
