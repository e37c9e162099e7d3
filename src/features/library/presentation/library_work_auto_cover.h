#pragma once
// The cover a work without one gets when its page first shows it: a random
// picture template of the built-in catalogue dressed with the title,
// rendered at 300 x 400 and stored as picture and thumbnail. It is tried
// once per work while this object lives (one page visit), and a cover
// stored meanwhile by anything else is never replaced.

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {

class LibraryWorkCoverGenerator;

class LibraryWorkAutoCover : public QObject {
    Q_OBJECT

public:
    LibraryWorkAutoCover(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                         std::shared_ptr<LibraryWorkCoverGenerator> generator, QObject* parent = nullptr);

    // True when a cover was stored. Failures are logged, never thrown.
    QCoro::Task<bool> ensure(QString workId);

    bool isRunning() const { return !running_.isEmpty(); }
    bool hasAttempted(const QString& workId) const { return attempted_.contains(workId); }

private:
    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    std::shared_ptr<LibraryWorkCoverGenerator> generator_;
    QSet<QString> attempted_;
    QSet<QString> running_;
};

}  // namespace quillory::library
