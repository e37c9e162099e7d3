/*
 * Joins everything an import depends on into one labelled text and hashes it, and forms the
 * settings key for a work.
 */
#include "features/story/domain/sample_novel_import_signature.h"

#include "core/fnv_hash.h"

namespace quillory::story {

QString ModelEssayImportSignature::compute(QStringView assetText, QStringView analysisSeedSignature) {
    // The hashed text begins "pipeline=5|asset=", so a new kPipelineVersion alone changes it for
    // every work.
    const QString text = QStringLiteral("pipeline=") + QString::number(kPipelineVersion) + QStringLiteral("|asset=") +
                         assetText.toString() + QStringLiteral("|analysis=") + analysisSeedSignature.toString();
    return fnv::hex64(fnv::hash64Bytes(text.toUtf8()));
}

QString ModelEssayImportSignature::settingsKey(QStringView workId) { return kSettingsKeyPrefix + workId.toString(); }

}  // namespace quillory::story
