#pragma once
// Resolves the picture paths of cover designs, in this order: a built-in
// asset, bytes of this run's session cache, a local file inside the
// application's own folders (whose bytes then join the session cache), a web
// address. Decoded pictures are kept, within a memory budget, so drawing a
// cover never decodes. The one instance the cover views draw through is the
// first one constructed (the application's).

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillory::assets {
class AppAssetStore;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::cover {

enum class CoverImageSource { None, Bundled, Session, LocalFile, Web, Refused };

class CoverImageResolver : public QObject {
    Q_OBJECT

public:
    using FileReader = std::function<std::optional<QByteArray>(const QString& path)>;

    struct Sources {
        const assets::AppAssetStore* assets = nullptr;  // built-in pictures
        images::ImageLoader* web = nullptr;              // web addresses
        QStringList localRoots;                          // folders local files may come from
        FileReader readFile;                             // empty: readPlatformCoverBinaryAsset
    };

    static constexpr qint64 kDefaultBudgetBytes = 64LL * 1024 * 1024;

    // The sources must outlive the resolver.
    explicit CoverImageResolver(Sources sources, qint64 budgetBytes = kDefaultBudgetBytes, QObject* parent = nullptr);
    ~CoverImageResolver() override;

    static CoverImageResolver* shared();

    // Where the path's picture would come from now.
    CoverImageSource sourceOf(const QString& path) const;
    // The decoded picture, when it is held and still matches the session's bytes.
    std::optional<QImage> cached(const QString& path) const;
    // The picture, or nothing when the path names none that can be read.
    // Never throws.
    QCoro::Task<std::optional<QImage>> load(QString path);

Q_SIGNALS:
    // A picture was decoded into the cache; views that draw it redraw.
    void imageReady(const QString& path);

private:
    struct Decoded {
        QImage image;
        quint64 revision = 0;  // the session cache's revision it came from
    };

    std::optional<QImage> keep(const QString& path, const QByteArray& bytes, quint64 revision);
    QImage store(const QString& path, QImage image, quint64 revision);

    Sources sources_;
    QCache<QString, Decoded> decoded_;
};

}  // namespace quillory::cover
