#pragma once
// A picture named by a cover path (built-in asset, session bytes, local file
// or web address), filling its box by covering it: aspect ratio kept,
// centred, overflow cropped. The fallback shows for an empty path, while a
// local file is read and on any failure; while a web picture loads nothing
// shows.

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace quillory::cover {

class CoverImageResolver;

class CoverResolvedImage : public QWidget {
    Q_OBJECT

public:
    enum class Showing { Nothing, Fallback, Picture };

    // Takes ownership of fallback; without one an empty box stands in. The
    // resolver defaults to the shared one.
    explicit CoverResolvedImage(QString path, QWidget* fallback = nullptr, QWidget* parent = nullptr,
                                CoverImageResolver* resolver = nullptr);

    const QString& path() const { return path_; }
    void setPath(QString path);
    Showing showing() const { return showing_; }
    QImage picture() const { return picture_; }

    // Where a picture of imageSize lands when it covers box.
    static QRectF coverRect(const QSizeF& imageSize, const QRectF& box);

Q_SIGNALS:
    void showingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void resolve();
    void display(Showing showing, QImage picture = {});

    QString path_;
    QWidget* fallback_;
    QPointer<CoverImageResolver> resolver_;
    Showing showing_ = Showing::Nothing;
    QImage picture_;
    quint64 generation_ = 0;
};

}  // namespace quillory::cover
