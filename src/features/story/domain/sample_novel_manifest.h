#pragma once
// The built-in sample novel as its asset describes it: the work, its chapters
// in book order, its cast and the graph configurations. The readers are
// strict: a value of the wrong JSON type fails the whole manifest, and a JSON
// null counts as an absent key.

#include "core/app_error.h"
#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::story {

// A manifest that is not JSON or does not have the expected shape.
class ModelEssayManifestFormatException : public AppError {
public:
    explicit ModelEssayManifestFormatException(QString message)
        : AppError(QStringLiteral("model_essay_manifest_format"), std::move(message)) {}
};

struct ModelEssayWorldRule {
    QString summary;
    QString content;

    static ModelEssayWorldRule fromJson(const json::Json& object);
    friend bool operator==(const ModelEssayWorldRule&, const ModelEssayWorldRule&) = default;
};

struct ModelEssayGraphConfig {
    std::optional<QString> templateId;
    QList<ModelEssayWorldRule> rules;

    static ModelEssayGraphConfig fromJson(const json::Json& object);
    friend bool operator==(const ModelEssayGraphConfig&, const ModelEssayGraphConfig&) = default;
};

struct ModelEssayGraphs {
    std::optional<ModelEssayGraphConfig> rhythmTree;
    std::optional<ModelEssayGraphConfig> power;
    std::optional<ModelEssayGraphConfig> faction;
    std::optional<ModelEssayGraphConfig> world;
    std::optional<ModelEssayGraphConfig> bond;

    static ModelEssayGraphs fromJson(const json::Json& object);
    friend bool operator==(const ModelEssayGraphs&, const ModelEssayGraphs&) = default;
};

struct ModelEssayWork {
    static inline const QString kDefaultGenre = QStringLiteral("long-novel");

    QString title;
    QString genre = kDefaultGenre;
    QString summary;
    QString author;

    static ModelEssayWork fromJson(const json::Json& object);
    friend bool operator==(const ModelEssayWork&, const ModelEssayWork&) = default;
};

struct ModelEssayChapter {
    QString title;
    QString markdown;

    static ModelEssayChapter fromJson(const json::Json& object);
    friend bool operator==(const ModelEssayChapter&, const ModelEssayChapter&) = default;
};

struct ModelEssayCharacter {
    static inline const QString kDefaultRoleTier = QStringLiteral("supporting");

    QString name;
    QString roleTier = kDefaultRoleTier;
    std::optional<QString> gender;
    std::optional<QString> story;
    std::optional<QString> description;
    std::optional<QString> home;
    QStringList aliases;
    QStringList tags;

    static ModelEssayCharacter fromJson(const json::Json& object);
    friend bool operator==(const ModelEssayCharacter&, const ModelEssayCharacter&) = default;
};

struct ModelEssayManifest {
    QString workId;
    ModelEssayWork work;
    QList<ModelEssayChapter> chapters;
    QList<ModelEssayCharacter> characters;
    std::optional<ModelEssayGraphs> graphs;

    // Decodes the asset text and reads its root object.
    static ModelEssayManifest fromJson(const QString& text);
    static ModelEssayManifest fromJson(const json::Json& root);
    friend bool operator==(const ModelEssayManifest&, const ModelEssayManifest&) = default;
};

}  // namespace quillory::story
