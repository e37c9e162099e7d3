/*
 * Chooses between catalogue and built-in wording for the relationship screens;
 * bondChapterLabelText goes through bondWorkspaceText for its wording.
 */
#include "features/story/application/bond_workspace_text.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

namespace quillory::story {

QString bondWorkspaceText(const QString& key, const QString& english, const QString& chinese,
                          const l10n::TextArgs& namedArgs) {
    QString fallback = l10n::AppLocalizations::of().languageCode() == u"zh" ? chinese : english;
    // The built-in text gets its values here, so "Ch. {range}" with range "1-5" becomes "Ch. 1-5";
    // the catalogue text gets them from textOf.
    for (const l10n::TextArg& arg : namedArgs) {
        fallback.replace(u'{' + arg.name + u'}', arg.value);
    }
    if (!l10n::hasTextOf(key)) return fallback;
    const QString found = l10n::textOf(key, namedArgs);
    // A result equal to the key counts as no text, so the raw key is not shown in its place.
    return found == key ? fallback : found;
}

QString bondChapterLabelText(const QString& chapterLabel) {
    const QString label = chapterLabel.trimmed();
    const bool whole = (label.startsWith(u'第') && label.endsWith(u'章')) ||
                       label.startsWith(QStringLiteral("Ch."), Qt::CaseInsensitive) ||
                       label.startsWith(QStringLiteral("Chapter"), Qt::CaseInsensitive);
    if (whole) return label;
    return bondWorkspaceText(QStringLiteral("bondWorkspace.reader.chapterLabel"), QStringLiteral("Ch. {range}"),
                             QStringLiteral("第 {range} 章"), {{QStringLiteral("range"), label}});
}

}  // namespace quillory::story
