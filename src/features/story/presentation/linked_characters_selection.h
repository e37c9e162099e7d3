#pragma once
// The characters a graph sheet links, shown in its linked characters field:
// read on opening and again after each pick, removed one by one. Only the
// latest read counts. While a read runs the sheet may not save; after a
// failed one the characters are unknown and the sheet leaves the stored
// ones as they are.
//
//     characters_ = new LinkedCharactersSelection(repository, workId, storedIds, "faction-inspector", this);
//     spawnReported(characters_->readIds(storedIds), "faction-inspector");

#include "features/story/data/story_character_profile.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace quillory::story {

class LinkedCharactersField;
class StoryRepository;

class LinkedCharactersSelection final : public QObject {
    Q_OBJECT

public:
    // ids: the characters offered as picked before the first read ends; the field goes into sheet.
    LinkedCharactersSelection(std::shared_ptr<StoryRepository> repository, QString workId, QStringList ids,
                              QString taskTag, QWidget* sheet);

    LinkedCharactersField* field() const { return field_; }
    const QStringList& ids() const { return ids_; }
    const std::vector<StoryCharacterProfile>& characters() const { return characters_; }
    // The latest read gave the characters.
    bool isKnown() const { return known_; }
    bool isReading() const { return readsRunning_ > 0; }

    // A failed read is rethrown once the selection has settled.
    QCoro::Task<void> read(QCoro::Task<std::vector<StoryCharacterProfile>> reading);
    // The stored or the picked ids, resolved to the formal characters among them.
    QCoro::Task<void> readIds(QStringList ids);
    void pick();
    void remove(const QString& characterBlockId);

Q_SIGNALS:
    void readingChanged();

private:
    std::shared_ptr<StoryRepository> repository_;
    QString workId_;
    QString taskTag_;
    QWidget* sheet_;
    QStringList ids_;
    std::vector<StoryCharacterProfile> characters_;
    bool known_ = false;
    int readsRunning_ = 0;
    int readGeneration_ = 0;
    LinkedCharactersField* field_;
};

}  // namespace quillory::story
