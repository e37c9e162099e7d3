/*
 * Looks texts up in the installed LocalizationScope, which is fetched anew at each call, so the
 * answers follow whatever scope is installed at that moment. textOr() and textOfDataKey() ask
 * hasTextOf() first, because textOf() answers a missing key with the key itself, which cannot be
 * told from a real text. What they fall back to depends on interfaceIsChinese().
 */
#include "l10n/localized_text.h"

#include "l10n/app_language.h"
#include "l10n/l10n_catalogue.h"
#include "l10n/localization_scope.h"
#include "l10n/placeholders.h"

namespace quillory::l10n {

QString textOf(const QString& key, const TextArgs& args) {
    const LocalizationScope* scope = LocalizationScope::installed();
    return scope == nullptr ? key : scope->translate(key, args);
}

QString textIn(const QString& language, const QString& key, const TextArgs& args) {
    LocalizationScope* scope = LocalizationScope::installed();
    return scope == nullptr ? key : scope->translateIn(language, key, args);
}

QString textOfPositional(const QString& key, const QStringList& values) {
    TextArgs args;
    if (const CatalogueKey* entry = findCatalogueKey(key)) {
        const QStringList names = argumentNames(*entry);
        // The shorter list sets the limit: surplus values are dropped, and a name without a value
        // leaves its placeholder as written.
        for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
            args.append({names[i], values[i]});
        }
    }
    return textOf(key, args);
}

bool hasTextOf(const QString& key) {
    const LocalizationScope* scope = LocalizationScope::installed();
    return scope != nullptr && scope->hasText(key);
}

namespace {

bool interfaceIsChinese() {
    const LocalizationScope* scope = LocalizationScope::installed();
    // A scope that has not run initialize() has an empty locale, so AppLanguage decides then, as
    // it does without a scope.
    return scope != nullptr && !scope->currentLocale().isEmpty() ? scope->currentLocale() == QStringView(kChinese)
                                                                 : AppLanguage::isChinese();
}

}  // namespace

QString textOr(const QString& key, const StandByText& standBy, const TextArgs& args) {
    if (hasTextOf(key)) {
        return textOf(key, args);
    }
    return fillPlaceholders(interfaceIsChinese() ? standBy.chinese : standBy.english, args);
}

QString textOfDataKey(const QString& key) {
    if (hasTextOf(key)) return textOf(key);
    // The key's words are English: in Chinese the family's own text, or a plain "other".
    if (interfaceIsChinese()) {
        // For "growth.rule.partner_event" the family is "growth.rule"; a key without a dot has
        // none.
        const QString family = key.section(u'.', 0, -2);
        const QString familyOther = family + QStringLiteral(".other");
        if (!family.isEmpty() && hasTextOf(familyOther)) return textOf(familyOther);
        return textOf(QStringLiteral("dataKeyOther"));
    }
    QString words;
    // "partnerEvent" becomes "partner event"; a capital after a separator gets no second space and
    // keeps its case.
    for (const QChar c : key.section(u'.', -1).trimmed()) {
        if (c == u'_' || c == u'-') {
            words += u' ';
        } else if (c.isUpper() && !words.isEmpty() && !words.endsWith(u' ')) {
            words += u' ';
            words += c.toLower();
        } else {
            words += c;
        }
    }
    words = words.simplified();
    // A last part of nothing but separators leaves no words; returning here also keeps words[0] in
    // range.
    if (words.isEmpty()) return key;
    words[0] = words[0].toUpper();
    return words;
}

}  // namespace quillory::l10n
