#pragma once
// What the image picker sheet shows and does: the tab, the paged photo
// search of the two services and the download of a chosen photo. A reply of
// a search that a newer search or a tab change has overtaken is dropped.

#include "platform/photos/online_photo_search.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quillory::image_picker {

struct SharedOnlinePicture {
    QString imageUrl;
    QString thumbnailUrl;
    QString credit;
    std::optional<QString> pageLink;

    friend bool operator==(const SharedOnlinePicture&, const SharedOnlinePicture&) = default;
};

// Texts of one photo hit as the sheet shows them.
SharedOnlinePicture pictureFromHit(platform::PhotoProvider provider, const platform::OnlinePhotoHit& hit);

class ImagePickerController : public QObject {
    Q_OBJECT

public:
    using PickedFn =
        std::function<void(const QString& reference, std::optional<QString> credit, std::optional<QString> creditUrl)>;
    // The stored file's path, or nothing when storing failed.
    using PersistFn = std::function<QCoro::Task<std::optional<QString>>(QByteArray bytes, QString mimeType)>;

    static inline const QString kPreset = QStringLiteral("preset");
    static inline const QString kUnsplash = QStringLiteral("unsplash");
    static inline const QString kPixabay = QStringLiteral("pixabay");

    // client must outlive the controller.
    ImagePickerController(platform::OnlinePhotoSearchClient& client, PickedFn onPicked, PersistFn persist,
                          QString initialSource, QObject* parent = nullptr);

    const QString& filter() const { return filter_; }
    const QString& searchText() const { return searchText_; }
    const QString& lastQuery() const { return lastQuery_; }
    const QList<SharedOnlinePicture>& results() const { return results_; }
    bool isLoading() const { return loading_; }
    const std::optional<QString>& errorText() const { return errorText_; }
    int page() const { return page_; }
    bool hasMore() const { return hasMore_; }
    const std::optional<QString>& downloadingUrl() const { return downloadingUrl_; }
    const std::optional<QString>& lastCredit() const { return lastCredit_; }

    void setSearchText(QString text);
    // Empties the results; a photo tab with a last query searches at once.
    void setFilter(const QString& filter);
    // A new search of the field's text (nothing for a blank field).
    QCoro::Task<> search();
    // The next page of the last query, when there is more and none is loading.
    QCoro::Task<> loadMore();
    // Downloads, persists and hands back the picture; a failure emits snackBar.
    QCoro::Task<> pick(SharedOnlinePicture picture);
    // A built-in picture is handed back as its asset path, without credit.
    void pickPreset(const QString& previewAssetPath);

Q_SIGNALS:
    void changed();
    void snackBar(const QString& text);

private:
    QCoro::Task<> run(QString query, bool more);
    platform::PhotoProvider provider() const;

    platform::OnlinePhotoSearchClient& client_;
    PickedFn onPicked_;
    PersistFn persist_;
    QString filter_;
    QString searchText_ = QStringLiteral("封面 背景");
    QString lastQuery_ = QStringLiteral("封面 背景");
    QList<SharedOnlinePicture> results_;
    bool loading_ = false;
    std::optional<QString> errorText_;
    int page_ = 1;
    bool hasMore_ = false;
    std::optional<QString> downloadingUrl_;
    std::optional<QString> lastCredit_;
    // Bumped by every new search and tab change; a reply of an older one is dropped.
    quint64 generation_ = 0;
};

}  // namespace quillory::image_picker
