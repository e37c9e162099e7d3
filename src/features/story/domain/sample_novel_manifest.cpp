/*
 * Turns the manifest's JSON text into plain structs, from the root object down. Each struct reader
 * first checks that it was given an object and then reads its members through the strict readers,
 * which throw on a wrong type. List entries and graph configurations put their key or position
 * before an inner error, so the message gives the path to the bad value. Optional members fall
 * back to a default or stay empty, and keys without a reader are ignored.
 */
#include "features/story/domain/sample_novel_manifest.h"

#include "features/story/domain/sample_novel_strict_json.h"

namespace quillory::story {
namespace {

using json::Json;
using namespace strict_json;

// An absent graph stays nothing, which differs from an empty object: that gives a configuration
// with no template and no rules.
std::optional<ModelEssayGraphConfig> graphConfig(const Json& object, std::string_view key) {
    const Json* value = presentMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    try {
        return ModelEssayGraphConfig::fromJson(*value);
    } catch (const ModelEssayManifestFormatException& error) {
        // Adds the graph key to the path, as in: power: rules[2]: "summary" is required.
        fail(QStringLiteral("%1: %2").arg(keyName(key), error.message()));
    }
}

}  // namespace

ModelEssayWorldRule ModelEssayWorldRule::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A world rule"));
    return {requiredString(object, "summary"), requiredString(object, "content")};
}

ModelEssayGraphConfig ModelEssayGraphConfig::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A graph configuration"));
    return {optionalString(object, "templateId"), objectList<ModelEssayWorldRule>(presentMember(object, "rules"), "rules")};
}

ModelEssayGraphs ModelEssayGraphs::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("\"graphs\""));
    // The values are matched to the fields of ModelEssayGraphs by position. All five have the same
    // type, so a swapped pair would still compile.
    return {graphConfig(object, "rhythm_tree"), graphConfig(object, "power"), graphConfig(object, "faction"),
            graphConfig(object, "world"), graphConfig(object, "bond")};
}

ModelEssayWork ModelEssayWork::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("\"work\""));
    ModelEssayWork work;
    work.title = requiredString(object, "title");
    // The default is for an absent genre only; an empty string in the asset is kept.
    work.genre = optionalString(object, "genre").value_or(kDefaultGenre);
    work.summary = optionalString(object, "summary").value_or(QString());
    work.author = optionalString(object, "author").value_or(QString());
    return work;
}

ModelEssayChapter ModelEssayChapter::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A chapter"));
    return {requiredString(object, "title"), requiredString(object, "markdown")};
}

ModelEssayCharacter ModelEssayCharacter::fromJson(const Json& object) {
    requireObject(object, QStringLiteral("A character"));
    ModelEssayCharacter character;
    character.name = requiredString(object, "name");
    character.roleTier = optionalString(object, "roleTier").value_or(kDefaultRoleTier);
    character.gender = optionalString(object, "gender");
    character.story = optionalString(object, "story");
    character.description = optionalString(object, "description");
    character.home = optionalString(object, "home");
    character.aliases = stringList(object, "aliases");
    character.tags = stringList(object, "tags");
    return character;
}

ModelEssayManifest ModelEssayManifest::fromJson(const QString& text) {
    const std::optional<Json> root = json::parse(text);
    if (!root) {
        fail(QStringLiteral("The sample manifest is not valid JSON"));
    }
    return fromJson(*root);
}

ModelEssayManifest ModelEssayManifest::fromJson(const Json& root) {
    requireObject(root, QStringLiteral("The sample manifest"));
    ModelEssayManifest manifest;
    manifest.workId = requiredString(root, "workId");
    const Json* work = presentMember(root, "work");
    if (work == nullptr) {
        fail(QStringLiteral("\"work\" is required"));
    }
    manifest.work = ModelEssayWork::fromJson(*work);
    const Json* chapters = presentMember(root, "chapters");
    if (chapters == nullptr) {
        fail(QStringLiteral("\"chapters\" is required"));
    }
    // The key has to be there, but an empty array passes and gives a manifest without chapters.
    manifest.chapters = objectList<ModelEssayChapter>(chapters, "chapters");
    // The cast may be absent: objectList takes the null pointer and gives an empty list.
    manifest.characters = objectList<ModelEssayCharacter>(presentMember(root, "characters"), "characters");
    if (const Json* graphs = presentMember(root, "graphs")) {
        manifest.graphs = ModelEssayGraphs::fromJson(*graphs);
    }
    return manifest;
}

}  // namespace quillory::story
