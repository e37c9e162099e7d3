#pragma once
// The accessor of the texts: one member per accessor key of the catalogue
// (l10n_catalogue.def). It holds no texts; every member looks its key up in
// the installed localisation when called and answers the key itself when
// there is no text (or no localisation).

#include "l10n/text_args.h"

#include <QString>
#include <QStringView>

namespace quillory::l10n {

class AppLocalizations {
public:
    // A small value; make one wherever texts are needed.
    static AppLocalizations of();

    // "en" or "zh" as current when the accessor was made; empty without a
    // localisation.
    const QString& languageCode() const { return languageCode_; }

    // "numberingStyle_" + a chapter numbering style's storage value.
    QString numberingStyleName(QStringView storageValue) const;
    // "estimatedWords_" + an estimated-length tag of a new work.
    QString estimatedWordsTag(QStringView tag) const;

#define L10N_PARAM_Int qint64
#define L10N_PARAM_Text const QString&
#define L10N_PARAM_Error const ErrorText&
#define L10N_TEXT(key) QString key() const;
#define L10N_TEXT_AS(member, key) QString member() const;
#define L10N_TEMPLATE(key, placeholders) QString key() const;
#define L10N_METHOD1(key, k1, a1) QString key(L10N_PARAM_##k1 a1) const;
#define L10N_METHOD2(key, k1, a1, k2, a2) QString key(L10N_PARAM_##k1 a1, L10N_PARAM_##k2 a2) const;
#define L10N_METHOD3(key, k1, a1, k2, a2, k3, a3) \
    QString key(L10N_PARAM_##k1 a1, L10N_PARAM_##k2 a2, L10N_PARAM_##k3 a3) const;
#define L10N_METHOD5(key, k1, a1, k2, a2, k3, a3, k4, a4, k5, a5)                          \
    QString key(L10N_PARAM_##k1 a1, L10N_PARAM_##k2 a2, L10N_PARAM_##k3 a3, L10N_PARAM_##k4 a4, \
                L10N_PARAM_##k5 a5) const;
#include "l10n/l10n_catalogue.def"
#undef L10N_PARAM_Int
#undef L10N_PARAM_Text
#undef L10N_PARAM_Error

private:
    explicit AppLocalizations(QString languageCode) : languageCode_(std::move(languageCode)) {}

    QString languageCode_;
};

}  // namespace quillory::l10n
