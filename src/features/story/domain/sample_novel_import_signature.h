#pragma once
// The import signature of a sample edition: 64-bit FNV-1a over the UTF-8 of
// the pipeline version, the asset text exactly as loaded and the analysis
// seed signature, as 16 lowercase hexadecimal digits. Any change of these
// makes the next import refresh the work.

#include <QString>
#include <QStringView>

namespace quillory::story {

class ModelEssayImportSignature {
public:
    ModelEssayImportSignature() = delete;

    static constexpr int kPipelineVersion = 5;
    static inline const QString kSettingsKeyPrefix = QStringLiteral("model_essay.import_signature.");

    static QString compute(QStringView assetText, QStringView analysisSeedSignature);
    static QString settingsKey(QStringView workId);
};

}  // namespace quillory::story
