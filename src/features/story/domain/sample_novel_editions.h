#pragma once
// The two built-in editions of the sample novel and where their manifest and
// analysis seed lie in the asset bundle ("assets/..." keys). A work is the
// sample only by these fixed ids.

#include <QList>
#include <QString>
#include <QStringView>

namespace quillory::story {

struct ModelEssayBundledEdition {
    static constexpr QStringView kChineseWorkId = u"essay-shushan";
    static constexpr QStringView kEnglishWorkId = u"essay-shushan-en";

    QString assetPath;
    QString workId;
    QString analysisSeedAssetPath;

    // Chinese first, then English.
    static const QList<ModelEssayBundledEdition>& all();
    // The edition of a work id; nullptr for any other work.
    static const ModelEssayBundledEdition* forWorkId(QStringView workId);
    // Chinese for a locale language code starting with "zh", English otherwise.
    static const ModelEssayBundledEdition& preferredFor(QStringView languageCode);
};

}  // namespace quillory::story
