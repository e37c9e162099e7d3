#pragma once
// The touch toolbar's image menu. On an image block it shows the image's
// actions; elsewhere it inserts a new image block at the caret from a local
// file, a web address or a photo search.

#include "features/editor/presentation/document/document_image_actions.h"
#include "platform/editor/selection.h"
#include "platform/photos/online_photo_search.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::editor {

class EditorState;

struct DocumentImageMenuServices {
    // The file picker, the clipboard, the clock and the workspace folder.
    DocumentImageActionServices actions;
    // The photo search and the download of a chosen photo (downloadPicture).
    platform::OnlinePhotoSearchClient* photoSearch = nullptr;
    // The result tiles' previews; none: tiles show a muted ground.
    images::ImageLoader* imageLoader = nullptr;
    // The photo search access key setting, read at each search.
    std::function<QString()> photoSearchAccessKey;
};

// Whether text (trimmed) is an http or https address with a host.
bool isDocumentImageWebAddress(const QString& text);

// Inserts an image block showing source at the caret, then an empty
// paragraph with the caret in it, as one transaction. An empty text block at
// the caret is replaced. False (nothing happens) without a collapsed caret.
bool insertDocumentImageBlock(EditorState& state, const QString& source);

// The six image actions of the touch menu in a two-column grid.
class DocumentSelectedImageActions : public QWidget {
    Q_OBJECT

public:
    DocumentSelectedImageActions(EditorState& state, quint64 imageKey, DocumentImageActionServices services,
                                 QWidget* parent = nullptr);
    void refresh();

private:
    QPointer<EditorState> state_;
    quint64 imageKey_;
    DocumentImageActionServices services_;
    QList<std::pair<QToolButton*, QString>> aligns_;
};

class DocumentImageMenu : public QWidget {
    Q_OBJECT

public:
    enum class Source { Local, Url, Unsplash };

    DocumentImageMenu(EditorState& state, const std::optional<Selection>& selection, DocumentImageMenuServices services,
                      QWidget* parent = nullptr);
    ~DocumentImageMenu() override;

    Source source() const { return source_; }
    void setSource(Source source);
    const QList<platform::EditorPhotoResult>& results() const { return results_; }
    bool isSearching() const { return searching_; }
    const std::optional<QString>& errorText() const { return errorText_; }
    const std::optional<QString>& insertingUrl() const { return insertingUrl_; }

    // The three ways in; each awaits its whole step.
    QCoro::Task<void> insertLocalImage();
    void insertUrlImage();
    QCoro::Task<void> searchPhotos();
    QCoro::Task<void> insertPhoto(platform::EditorPhotoResult photo);

Q_SIGNALS:
    void stateChanged();
    // An image block went in at the caret: a host shown for one insertion closes.
    void imageInserted();

private:
    QWidget* buildInsertBody();
    void showState();

    EditorState& state_;
    DocumentImageMenuServices services_;
    Source source_ = Source::Local;
    QList<platform::EditorPhotoResult> results_;
    bool searching_ = false;
    std::optional<QString> errorText_;
    std::optional<QString> insertingUrl_;
    quint64 generation_ = 0;

    QButtonGroup* segments_ = nullptr;
    QStackedWidget* bodies_ = nullptr;
    QLineEdit* urlField_ = nullptr;
    QLabel* urlError_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QStackedWidget* resultsArea_ = nullptr;
    QLabel* resultsMessage_ = nullptr;
    QLabel* downloadError_ = nullptr;
    QListView* resultsView_ = nullptr;
    QStandardItemModel* resultsModel_ = nullptr;
};

// The toolbar's menu content for the selection the toolbar had.
QWidget* buildDocumentImageMenu(EditorState& state, const std::optional<Selection>& selection,
                                DocumentImageMenuServices services, QWidget* parent);

}  // namespace quillory::editor
