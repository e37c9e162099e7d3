#pragma once
// The cover picture of a work, from its stored thumbnail, a picture on the
// server or its genre's fallback tile, framed as a book; and the cover with
// a hover state and an edit or lock badge that the work cards show.

#include "features/story/domain/nouvra_genre.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::images {
class ImageLoader;
}
namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {

struct NouvraWork;

// What covers read from; every member may be absent.
struct LibraryCoverServices {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    // Pictures on the server; without it such covers show their fallback.
    std::shared_ptr<images::ImageLoader> imageLoader;
    // The cover frame's settings; the defaults without it. Must outlive the covers.
    const platform::PreferenceStore* coverPreferences = nullptr;
    // Holds the sample novel's cover picture.
    QString assetFolder;
};

struct LibraryWorkCoverInputs {
    NouvraGenre genre = NouvraGenre::LongNovel;
    std::optional<QString> workId;
    // Empty when the work has no cover.
    QString coverUri;
    // Only for works shown from server data.
    std::optional<QString> remoteCoverUrl;

    static LibraryWorkCoverInputs of(const NouvraWork& work, NouvraGenre genre);
    friend bool operator==(const LibraryWorkCoverInputs&, const LibraryWorkCoverInputs&) = default;
};

// Where a cover's picture is read from.
enum class LibraryCoverSource { fallback, stored, network };

// What a cover draws at the moment.
enum class LibraryCoverView {
    nothing,         // a stored thumbnail is on its way and none was shown before
    storedPicture,   // the work's thumbnail, or the previous one while a newer is read
    networkPicture,  // the picture on the server
    fallbackTile,    // the genre's gradient and icon
    samplePicture,   // the sample novel's own cover
};

class LibraryCoverCanvas;

class LibraryWorkCover : public QWidget {
    Q_OBJECT

public:
    LibraryWorkCover(LibraryCoverServices services, LibraryWorkCoverInputs inputs, QWidget* parent = nullptr);
    ~LibraryWorkCover() override;

    const LibraryWorkCoverInputs& inputs() const { return inputs_; }
    // The same work with a new cover keeps its picture until the new one is
    // read; another work (or repository) forgets it.
    void setInputs(LibraryWorkCoverInputs inputs);
    void setRepository(std::shared_ptr<story::StoryWorkspaceRepository> repository);

    LibraryCoverView view() const;
    QSize sizeHint() const override;
    // The picture drawn, null for the tile or nothing.
    QImage shownPicture() const;

Q_SIGNALS:
    // What is drawn was set anew (nothing, a picture or the tile).
    void viewChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LibraryCoverSource sourceFor(const LibraryWorkCoverInputs& inputs) const;
    // Starts the inputs' source afresh, forgetting what was shown.
    void apply();
    void readThumbnail();
    void loadNetwork(const QString& url);
    void showFallback();
    void showPicture(LibraryCoverView view, const QImage& picture);

    LibraryCoverServices services_;
    LibraryWorkCoverInputs inputs_;
    LibraryCoverSource source_ = LibraryCoverSource::fallback;
    QString refreshKey_;
    quint64 generation_ = 0;
    // The last thumbnail shown for this work, kept on screen while a newer one is read.
    QImage lastStored_;
    LibraryCoverCanvas* canvas_;
    QWidget* display_;
};

// A cover of a fixed width and 3:4 shape that shows a hand, a not-allowed
// sign or the arrow, and an edit or lock badge on hover or always.
class CoverWithHoverEdit : public QWidget {
    Q_OBJECT

public:
    struct Options {
        std::function<void()> onTap;
        bool alwaysShowEditBadge = false;
        bool coverLocked = false;
        int coverWidth = 84;
    };

    CoverWithHoverEdit(LibraryCoverServices services, LibraryWorkCoverInputs inputs, Options options,
                       QWidget* parent = nullptr);

    LibraryWorkCover* cover() const { return cover_; }
    bool isHovered() const { return hovered_; }
    bool badgeShown() const;
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);
    void updateBadge();

    Options options_;
    LibraryWorkCover* cover_;
    QWidget* badge_ = nullptr;
    bool hovered_ = false;
};

}  // namespace quillory::library
