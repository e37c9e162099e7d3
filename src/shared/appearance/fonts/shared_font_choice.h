#pragma once
// A host's font choice over the chooser cards: a tapped font is registered
// through the loader while its card shows loading, and becomes the selection
// once its family is there. A later tap supersedes one still loading.

#include "shared/appearance/fonts/shared_font_swiper.h"

#include <QObject>

namespace quillory::appearance {

class RuntimeFontLoader;

class SharedFontChoice : public QObject {
    Q_OBJECT

public:
    SharedFontChoice(RuntimeFontLoader& loader, QString selectedId, QObject* parent = nullptr);

    const QString& selectedId() const { return selectedId_; }
    const std::optional<QString>& loadingId() const { return loadingId_; }

    // Keeps the row's marks in step with this choice.
    void bind(SharedFontSwiper& swiper);
    // True when the option became the selection.
    QCoro::Task<bool> choose(SharedFontSwiperOption option);

Q_SIGNALS:
    void marksChanged();
    // family is absent for the platform default font.
    void chosen(const QString& id, const std::optional<QString>& family);
    void failed(const QString& id);

private:
    RuntimeFontLoader& loader_;
    QString selectedId_;
    std::optional<QString> loadingId_;
};

}  // namespace quillory::appearance
