#pragma once
// Reads a language's text table from the application's assets:
// "<asset folder>/l10n/<language>.json". The file's text is kept, so going
// back to a language already read does not read the file again.

#include "l10n/text_table.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace quillory::l10n {

class QuilloryAssetLoader {
public:
    explicit QuilloryAssetLoader(QString assetFolder);

    // language: "en" or "zh" (a script would follow after "-"). Throws
    // LocalizationLoadError.
    TextTable load(const QString& language);

    // "assets/l10n/en.json": the name errors and tests use.
    static QString assetPath(const QString& language);

private:
    QString assetFolder_;
    QHash<QString, QByteArray> fileTexts_;
};

}  // namespace quillory::l10n
