/*
 * Tracks which font is selected and which is loading, and tells the bound rows through
 * marksChanged. The system font is selected at once; another font waits for the loader and
 * replaces the selection only on success, so a failure leaves the old one standing.
 */
#include "shared/appearance/fonts/shared_font_choice.h"

#include "shared/appearance/fonts/runtime_font_loader.h"

#include <QPointer>

namespace quillory::appearance {

SharedFontChoice::SharedFontChoice(RuntimeFontLoader& loader, QString selectedId, QObject* parent)
    : QObject(parent), loader_(loader), selectedId_(std::move(selectedId)) {}

void SharedFontChoice::bind(SharedFontSwiper& swiper) {
    QPointer<SharedFontSwiper> target(&swiper);
    connect(this, &SharedFontChoice::marksChanged, &swiper, [this, target] {
        if (target) {
            target->setSelection(selectedId_, loadingId_);
        }
    });
    swiper.setSelection(selectedId_, loadingId_);
}

QCoro::Task<bool> SharedFontChoice::choose(SharedFontSwiperOption option) {
    if (option.isSystem) {
        selectedId_ = option.id;
        loadingId_.reset();
        Q_EMIT marksChanged();
        Q_EMIT chosen(option.id, std::nullopt);
        co_return true;
    }
    const QString id = option.id;
    loadingId_ = id;
    Q_EMIT marksChanged();
    QPointer<SharedFontChoice> self(this);
    const std::optional<QString> fontId = id;
    QCoro::Task<std::optional<QString>> loading = loader_.ensureFamily(fontId);
    const std::optional<QString> family = co_await loading;
    // Tapping A and then B leaves B in loadingId_, so A's load ends here without a signal. After
    // two taps on one font, the first to resume clears the mark and the second returns false.
    if (!self || loadingId_ != id) {
        co_return false;
    }
    loadingId_.reset();
    if (family) {
        selectedId_ = id;
    }
    Q_EMIT marksChanged();
    if (family) {
        Q_EMIT chosen(id, family);
    } else {
        Q_EMIT failed(id);
    }
    co_return family.has_value();
}

}  // namespace quillory::appearance

#include "moc_shared_font_choice.cpp"
