/*
 * Keeps a list of linked profiles in step with the field that shows it, replacing the whole list
 * after a successful read and dropping single entries on removal. Both readIds and a confirmed
 * pick end in read, which numbers the reads so that an older one finishing late leaves the list
 * alone. readingChanged is emitted when a read starts and when it ends, so a listener can ask
 * isReading again.
 */
#include "features/story/presentation/linked_characters_selection.h"

#include "core/uncaught_failure.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/character_multi_picker_sheet.h"
#include "features/story/presentation/linked_characters_field.h"

#include <QPointer>
#include <QWidget>

namespace quillory::story {

LinkedCharactersSelection::LinkedCharactersSelection(std::shared_ptr<StoryRepository> repository, QString workId,
                                                     QStringList ids, QString taskTag, QWidget* sheet)
    : QObject(sheet),
      repository_(std::move(repository)),
      workId_(std::move(workId)),
      taskTag_(std::move(taskTag)),
      sheet_(sheet),
      ids_(std::move(ids)) {
    field_ = new LinkedCharactersField([this](const QString& id) { remove(id); }, [this] { pick(); }, sheet);
}

QCoro::Task<void> LinkedCharactersSelection::read(QCoro::Task<std::vector<StoryCharacterProfile>> reading) {
    QPointer<LinkedCharactersSelection> self(this);
    // If a second read starts before the first ends, they hold 1 and 2; the first then finds 1 !=
    // 2 and drops its result, but still lowers the running count.
    const int generation = ++readGeneration_;
    ++readsRunning_;
    Q_EMIT readingChanged();
    std::vector<StoryCharacterProfile> profiles;
    std::exception_ptr failure;
    try {
        profiles = co_await reading;
    } catch (...) {
        // Held back so that the count and the listeners are brought up to date before the failure
        // goes on.
        failure = std::current_exception();
    }
    if (!self) co_return;
    --readsRunning_;
    if (generation == readGeneration_) {
        known_ = !failure;
        if (!failure) {
            characters_ = std::move(profiles);
            ids_.clear();
            for (const StoryCharacterProfile& profile : characters_) ids_ << profile.characterBlockId;
            field_->setCharacters(characters_);
        }
    }
    Q_EMIT readingChanged();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> LinkedCharactersSelection::readIds(QStringList ids) {
    // Set before the read ends, so a picker opened meanwhile already starts from these ids.
    ids_ = ids;
    QCoro::Task<std::vector<StoryCharacterProfile>> reading =
        repository_->characters().listCharacterProfilesByIds(std::move(ids), workId_);
    QCoro::Task<void> reads = read(std::move(reading));
    co_await reads;
}

void LinkedCharactersSelection::pick() {
    QPointer<LinkedCharactersSelection> self(this);
    // The guarded pointer turns a confirmation that arrives after this object's end into a no-op.
    auto confirmed = [self](QStringList picked) {
        if (self) spawnReported(self->readIds(std::move(picked)), self->taskTag_);
    };
    spawnReported(showCharacterMultiPickerSheet(sheet_, confirmed, repository_, ids_, workId_), taskTag_);
}

void LinkedCharactersSelection::remove(const QString& characterBlockId) {
    ids_.removeAll(characterBlockId);
    std::erase_if(characters_, [&](const StoryCharacterProfile& profile) {
        return profile.characterBlockId == characterBlockId;
    });
    field_->setCharacters(characters_);
}

}  // namespace quillory::story

#include "moc_linked_characters_selection.cpp"
