#pragma once
// The featured work's progress on the library home: the last body chapter
// with its display number and title, and the words written in the work
// today. An empty line while it loads or when loading failed.

#include <QWidget>

#include <memory>
#include <optional>

namespace quillory::stats {
class StatsRepository;
}

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {

class LibraryHomeProgressLine final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEmptyHeight = 18;

    // Loads at once; a new line is needed for another work.
    LibraryHomeProgressLine(QString workId, std::shared_ptr<story::StoryWorkspaceRepository> repository,
                            std::shared_ptr<stats::StatsRepository> statsRepository, QWidget* parent = nullptr);

    const QString& workId() const { return workId_; }
    // Loads again (the work changed), showing the previous line meanwhile.
    void reload();
    bool isLoading() const { return loading_; }
    // The whole line as shown; empty while loading or after a failure.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // After the load, successful or not.
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Shown {
        // False: wordsText is the "no chapter" text alone.
        bool hasChapter = false;
        QString chapterLabel;
        QString wordsText;
    };
    struct Loader;

    QString workId_;
    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    std::shared_ptr<stats::StatsRepository> statsRepository_;
    bool loading_ = false;
    // A load that came while one ran; it starts when that one ends.
    bool reloadDue_ = false;
    std::optional<Shown> shown_;
};

}  // namespace quillory::library
