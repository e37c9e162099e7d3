#pragma once
// Proposes new characters offline: a Chinese name, a gender, an occupation,
// a trait and a place of origin from the style's word pack, and a one-line
// summary of the three. Every draw goes through one random source, in a
// fixed order, so a seeded or scripted source gives the same drafts again.

#include "features/story/domain/story_character_draft.h"
#include "features/story/domain/story_character_generation.h"

#include <QRandomGenerator>
#include <QString>

#include <memory>

namespace quillory::story_bible {

class StoryCharacterRandomSource {
public:
    virtual ~StoryCharacterRandomSource() = default;
    // Uniform from 0 to bound - 1; bound is at least 1.
    virtual quint32 bounded(quint32 bound) = 0;
};

class SeededStoryCharacterRandomSource final : public StoryCharacterRandomSource {
public:
    explicit SeededStoryCharacterRandomSource(quint32 seed) : generator_(seed) {}
    // Seeded once from the system's source: every call draws a new sequence.
    static std::unique_ptr<StoryCharacterRandomSource> fresh();

    quint32 bounded(quint32 bound) override { return generator_.bounded(bound); }

private:
    QRandomGenerator generator_;
};

class StoryCharacterGenerator {
public:
    explicit StoryCharacterGenerator(std::unique_ptr<StoryCharacterRandomSource> source);

    // A new character's draft (no block id, source type "batch_generated");
    // the request's count is not read.
    story::StoryCharacterDraft generateSingleDraft(const StoryCharacterGenerationRequest& request);

private:
    template <std::size_t N>
    const QString& pick(const std::array<QString, N>& entries);
    QString pickGender(StoryCharacterGenderTendency tendency);
    QString buildChineseName(const QString& gender);

    std::unique_ptr<StoryCharacterRandomSource> source_;
};

}  // namespace quillory::story_bible
