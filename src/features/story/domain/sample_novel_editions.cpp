/*
 * Serves the sample's bundled editions from one fixed list, by work id or by language. The
 * pointers and references handed out lead into that list, which is built on the first call and
 * lives until the program ends.
 */
#include "features/story/domain/sample_novel_editions.h"

namespace quillory::story {

const QList<ModelEssayBundledEdition>& ModelEssayBundledEdition::all() {
    static const QList<ModelEssayBundledEdition> editions{
        {QStringLiteral("assets/model_essays/shushan.json"), kChineseWorkId.toString(),
         QStringLiteral("assets/model_essays/analysis/shushan.json")},
        {QStringLiteral("assets/model_essays/shushan_en.json"), kEnglishWorkId.toString(),
         QStringLiteral("assets/model_essays/analysis/shushan_en.json")},
    };
    return editions;
}

const ModelEssayBundledEdition* ModelEssayBundledEdition::forWorkId(QStringView workId) {
    for (const ModelEssayBundledEdition& edition : all()) {
        if (edition.workId == workId) {
            return &edition;
        }
    }
    return nullptr;
}

const ModelEssayBundledEdition& ModelEssayBundledEdition::preferredFor(QStringView languageCode) {
    // The positions rest on the order in all(). The code is lowercased first, so "ZH-Hant" picks
    // Chinese, while an empty code picks English.
    return languageCode.toString().toLower().startsWith(u"zh") ? all().at(0) : all().at(1);
}

}  // namespace quillory::story
