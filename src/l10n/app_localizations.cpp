/*
 * Generates the bodies of the AppLocalizations members by including the catalogue under this
 * file's macro definitions. Each body passes its key, and any named arguments, to translated(),
 * which asks the localisation installed at that moment. The macros must match the signatures that
 * the header generates from the same catalogue, so a new macro or parameter kind has to be added
 * in both places.
 */
#include "l10n/app_localizations.h"

#include "l10n/localization_scope.h"

namespace quillory::l10n {
namespace {

QString translated(const QString& key, const TextArgs& args = {}) {
    const LocalizationScope* scope = LocalizationScope::installed();
    // Without an installed scope the bare key comes back and the arguments are dropped.
    return scope == nullptr ? key : scope->translate(key, args);
}

// One overload for each parameter kind, so L10N_ARG can turn a number, a text or an ErrorText into
// text with the same call.
QString argText(qint64 value) { return QString::number(value); }
const QString& argText(const QString& value) { return value; }
const QString& argText(const ErrorText& value) { return value.text(); }

}  // namespace

AppLocalizations AppLocalizations::of() {
    const LocalizationScope* scope = LocalizationScope::installed();
    // Only the language code is fixed here. An accessor kept across a language change still
    // reports the old code, while its members return texts in the new language.
    return AppLocalizations(scope == nullptr ? QString() : scope->currentLocale());
}

QString AppLocalizations::numberingStyleName(QStringView storageValue) const {
    // The key is formed at run time, so a storage value without a catalogue text is not noticed at
    // compile time.
    return translated(QStringLiteral("numberingStyle_").append(storageValue));
}

QString AppLocalizations::estimatedWordsTag(QStringView tag) const {
    return translated(QStringLiteral("estimatedWords_").append(tag));
}

#define L10N_PARAM_Int qint64
#define L10N_PARAM_Text const QString&
#define L10N_PARAM_Error const ErrorText&
// #a turns the parameter's name into the placeholder's name, so renaming a parameter in the
// catalogue also renames the placeholder it fills.
#define L10N_ARG(a) TextArg{QStringLiteral(#a), argText(a)}
#define L10N_TEXT(key) \
    QString AppLocalizations::key() const { return translated(QStringLiteral(#key)); }
#define L10N_TEXT_AS(member, key) \
    QString AppLocalizations::member() const { return translated(QStringLiteral(key)); }
// The placeholder list is ignored: the member takes no arguments and returns the text with its
// placeholders still open.
#define L10N_TEMPLATE(key, placeholders) L10N_TEXT(key)
// For example, L10N_METHOD1(foo, Int, count) defines foo(qint64 count), which looks up "foo" with
// the argument "count" set to the number as text.
#define L10N_METHOD1(key, k1, a1)                                    \
    QString AppLocalizations::key(L10N_PARAM_##k1 a1) const {        \
        return translated(QStringLiteral(#key), {L10N_ARG(a1)});     \
    }
#define L10N_METHOD2(key, k1, a1, k2, a2)                                              \
    QString AppLocalizations::key(L10N_PARAM_##k1 a1, L10N_PARAM_##k2 a2) const {      \
        return translated(QStringLiteral(#key), {L10N_ARG(a1), L10N_ARG(a2)});         \
    }
#define L10N_METHOD3(key, k1, a1, k2, a2, k3, a3)                                                          \
    QString AppLocalizations::key(L10N_PARAM_##k1 a1, L10N_PARAM_##k2 a2, L10N_PARAM_##k3 a3) const {      \
        return translated(QStringLiteral(#key), {L10N_ARG(a1), L10N_ARG(a2), L10N_ARG(a3)});               \
    }
#define L10N_METHOD5(key, k1, a1, k2, a2, k3, a3, k4, a4, k5, a5)                                       \
    QString AppLocalizations::key(L10N_PARAM_##k1 a1, L10N_PARAM_##k2 a2, L10N_PARAM_##k3 a3,            \
                                  L10N_PARAM_##k4 a4, L10N_PARAM_##k5 a5) const {                        \
        return translated(QStringLiteral(#key),                                                          \
                          {L10N_ARG(a1), L10N_ARG(a2), L10N_ARG(a3), L10N_ARG(a4), L10N_ARG(a5)});       \
    }
#include "l10n/l10n_catalogue.def"

}  // namespace quillory::l10n
