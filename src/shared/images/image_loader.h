#pragma once
// Pictures named by addresses that come with server records and stored data:
// web pictures (http or https) through the network with a memory and a disk
// cache, local files only from the application's own folders. Requests for
// one address share one load.

#include "core/app_error.h"

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillory::images {

class ImageLoadError : public AppError {
public:
    explicit ImageLoadError(QString message) : AppError(QStringLiteral("image_load_failed"), std::move(message)) {}
};

enum class ImageSourceKind { Web, LocalFile, Refused };

// What an address may be read as: a web address, a file inside one of
// localRoots, or nothing at all.
ImageSourceKind classifyImageSource(const QString& address, const QStringList& localRoots);

class ImageLoader : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxDownloadBytes = 20 * 1024 * 1024;

    // network must outlive the loader; diskCacheFolder may be empty (no disk
    // cache). memoryBudgetBytes bounds the decoded pictures kept in memory.
    ImageLoader(QNetworkAccessManager& network, QStringList localRoots, QString diskCacheFolder,
                qint64 memoryBudgetBytes = 96LL * 1024 * 1024, QObject* parent = nullptr);
    ~ImageLoader() override;

    // A picture already in memory, for drawing without waiting.
    std::optional<QImage> cached(const QString& address) const;
    // Throws ImageLoadError for a refused address, a failed download or bytes
    // that are no picture.
    QCoro::Task<QImage> load(QString address);

Q_SIGNALS:
    // A picture arrived in memory; views showing it redraw.
    void imageLoaded(const QString& address);
    // A load ended, with a picture or without; wakes requests that joined it.
    void loadSettled(const QString& address);

private:
    struct PendingLoad;

    QCoro::Task<QImage> fetch(QString address);
    QCoro::Task<QByteArray> download(QString address);

    QNetworkAccessManager& network_;
    QStringList localRoots_;
    mutable QCache<QString, QImage> memory_;
    QHash<QString, std::shared_ptr<PendingLoad>> pending_;
};

}  // namespace quillory::images
