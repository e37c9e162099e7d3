/*
 * Shows a sheet with one card per work and hands back the id of the card that was tapped.
 * showSubmitWorkPickerSheet has the sheet service build a SubmitWorkPickerSheet inside a panel and
 * then waits; a tap runs the choose callback, which closes the panel with the id and so ends the
 * wait, while a close without a string id counts as no choice. A cover reads its thumbnail in a
 * coroutine that may outlive the widget, and it paints nothing until it knows whether to draw the
 * picture or the genre's icon.
 */
#include "features/community/presentation/submit_work_picker_sheet.h"

#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/nouvra_genre.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_surface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

using appearance::AppIconRole;

// Looked up on each call, so the paint events below follow the scheme the card theme holds at that
// moment; the labels and the chevron take their colours once, when a card is built.
const appearance::AppColorScheme& pickerScheme() { return cards::cardTheme().scheme(); }

// The chapter tag: a small rounded pill.
class PickerMetaTag final : public QWidget {
public:
    PickerMetaTag(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
        setObjectName(QStringLiteral("picker-meta-tag"));
        QFont small = font();
        small.setPixelSize(11);
        small.setWeight(QFont::Medium);
        setFont(small);
        // Measures text_, because text has been moved from by now. The extra 16 and 6 leave 8 at
        // each side and 3 above and below: a text 50 wide and 13 high gives a tag of 66 by 19.
        const QFontMetrics metrics(small);
        setFixedSize(metrics.horizontalAdvance(text_) + 16, metrics.height() + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // An invalid container colour means the scheme has none; the plain surface is used then.
        const QColor fill = pickerScheme().surfaceContainerHighest.isValid() ? pickerScheme().surfaceContainerHighest : pickerScheme().surface;
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setPen(pickerScheme().onSurfaceVariant);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

// One work: the cover, title, intro and tag, and the chevron; a tap chooses it.
class PickerWorkCard final : public cards::CardTapSurface {
public:
    PickerWorkCard(const library::NouvraWork& work, std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                   QWidget* parent)
        : CardTapSurface(parent) {
        setObjectName(QStringLiteral("picker-work-") + work.id);
        setCursor(Qt::PointingHandCursor);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        row->addWidget(new PickerWorkCover(work, std::move(workspace)), 0, Qt::AlignTop);
        // The nested layouts and the labels are made without a parent; adding them under row,
        // which is installed on this card, makes the card their parent and so their owner.
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        auto* title = new cards::ElidedLabel(work.title, 1);
        title->setObjectName(QStringLiteral("picker-work-title"));
        QFont titleFont = title->font();
        titleFont.setPixelSize(14);
        titleFont.setWeight(QFont::DemiBold);
        title->setFont(titleFont);
        title->setColour(pickerScheme().onSurface);
        column->addWidget(title);
        // Trimmed first, so an intro made only of spaces or line breaks also gets the no-intro
        // text.
        const QString intro = work.summary.trimmed();
        auto* summary = new cards::ElidedLabel(intro.isEmpty() ? texts.noIntro() : intro, 2);
        summary->setObjectName(QStringLiteral("picker-work-intro"));
        QFont small = summary->font();
        small.setPixelSize(12);
        summary->setFont(small);
        summary->setColour(pickerScheme().onSurfaceVariant);
        column->addWidget(summary);
        auto* tags = new QHBoxLayout;
        tags->setSpacing(8);
        tags->addWidget(new PickerMetaTag(
            texts.libraryWorkProgressChapters(int(work.currentChapter), int(work.chapterCount)), this));
        tags->addStretch(1);
        column->addLayout(tags);
        column->addStretch(1);
        row->addLayout(column, 1);
        auto* chevron = new QLabel;
        chevron->setPixmap(appearance::AppIcon::pixmap(AppIconRole::chevronRight, 20, pickerScheme().onSurfaceVariant,
                                                      devicePixelRatioF()));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the 1 px outline lies wholly inside the widget: a card
        // 300 wide is outlined from 0.5 to 299.5. On the bare rect the outer half of the line
        // would be cut off.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(pickerScheme().outlineVariant);
        painter.setBrush(underMouse() ? appearance::blendOver(pickerScheme().onSurface, 0.04, pickerScheme().surface)
                                      : pickerScheme().surface);
        painter.drawRoundedRect(box, 12, 12);
    }
    // The hover tint is chosen from underMouse() at paint time, so entering and leaving have to
    // ask for a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

}  // namespace

PickerWorkCoverLook pickerWorkCoverLook(const QString& genreStorage) {
    switch (library::nouvraGenreFromStorage(genreStorage)) {
        case library::NouvraGenre::LongNovel:
            return {QColor(0x4C, 0x64, 0xB8), int(AppIconRole::openBook)};
        case library::NouvraGenre::MediumShort:
            return {QColor(0x8B, 0x5C, 0xF6), int(AppIconRole::articlePage)};
        case library::NouvraGenre::Ebook:
            return {QColor(0xDD, 0x7A, 0x33), int(AppIconRole::bookStack)};
        case library::NouvraGenre::Article:
            return {QColor(0x2F, 0x9C, 0x7A), int(AppIconRole::notesPage)};
    }
    // Reached only by a value outside the four cases; it gets the same look as a long novel.
    return {QColor(0x4C, 0x64, 0xB8), int(AppIconRole::openBook)};
}

PickerWorkCover::PickerWorkCover(const library::NouvraWork& work,
                                 std::shared_ptr<story::StoryWorkspaceRepository> workspace, QWidget* parent)
    : QWidget(parent), look_(pickerWorkCoverLook(work.genre)) {
    setObjectName(QStringLiteral("picker-work-cover"));
    setFixedSize(56, 75);
    const bool noCover = work.coverUri.isEmpty() && work.remoteCoverUrl.value_or(QString()).isEmpty();
    // With nothing to read, the cover settles at once, so its first paint already shows the
    // fallback and no coroutine is started.
    if (!workspace || !workspace->coverFiles() || noCover) {
        fallback_ = true;
        settled_ = true;
        return;
    }
    // The returned task is dropped: a QCoro task starts at once and runs to its end without its
    // handle, which is why read has to check that the cover still exists.
    read(std::move(workspace), work.id);
}

// Both parameters are taken by value, so they live in the coroutine's frame and keep the
// repository alive until the read is over.
QCoro::Task<void> PickerWorkCover::read(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString workId) {
    QPointer<PickerWorkCover> self(this);
    QImage image;
    try {
        QCoro::Task<std::optional<QByteArray>> reading = workspace->readWorkCoverThumbnailBytes(workId);
        const std::optional<QByteArray> bytes = co_await reading;
        // Missing, empty and undecodable bytes all leave image null, which the isNull() check
        // below turns into the fallback.
        if (bytes && !bytes->isEmpty()) image = QImage::fromData(*bytes);
    } catch (const std::exception&) {
        // An unreadable thumbnail shows the genre's fallback.
        image = QImage();
    }
    // The sheet can close during the wait and take this widget with it; no member may be touched
    // after the co_await before this check.
    if (!self) co_return;
    image_ = image;
    fallback_ = image_.isNull();
    settled_ = true;
    update();
}

void PickerWorkCover::paintEvent(QPaintEvent*) {
    // Until the read ends fallback_ is still false and image_ is null, so there is nothing right
    // to draw; staying blank also avoids a flash of the icon before the picture.
    if (!settled_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(shape);
    if (!fallback_) {
        // Fills the box and keeps the picture's proportions; the overhang is centred and cut by
        // the clip path. A 300 by 300 image in the 56 by 75 box becomes 75 by 75 and starts at x =
        // -9.5.
        const QSizeF scaled = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                                 scaled.height()),
                          image_);
        return;
    }
    painter.fillRect(rect(), appearance::withAlpha(look_.colour, 0.15));
    const QPixmap icon =
        appearance::AppIcon::pixmap(AppIconRole(look_.iconRole), 24, look_.colour, devicePixelRatioF());
    // The source rect is in the pixmap's own pixels and the target in widget units, so a denser
    // pixmap still comes out 24 by 24.
    painter.drawPixmap(QRectF((width() - 24) / 2.0, (height() - 24) / 2.0, 24, 24), icon, QRectF(icon.rect()));
}

SubmitWorkPickerSheet::SubmitWorkPickerSheet(QString title, std::vector<library::NouvraWork> works,
                                             std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                             std::function<void(const QString& workId)> choose, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("submit-work-picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* scroll = new QScrollArea;
    // The list takes the width of the viewport, so long titles are elided rather than scrolled
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    for (const library::NouvraWork& work : works) {
        auto* card = new PickerWorkCard(work, workspace, list);
        // Copied for the tap handler, since work refers into works, which is gone once the
        // constructor returns. choose is copied into each handler as well.
        const QString id = work.id;
        card->setOnTap([choose, id] { choose(id); });
        cards->addWidget(card);
    }
    // Keeps a few cards together at the top instead of spreading them over the sheet's height.
    cards->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

QCoro::Task<std::optional<QString>> showSubmitWorkPickerSheet(QWidget* anchor, std::vector<library::NouvraWork> works,
                                                              std::shared_ptr<story::StoryWorkspaceRepository> workspace) {
    const QString title = l10n::AppLocalizations::of().communitySubmitWorkPickerTitle();
    app::AppSheetConfig config;
    config.title = title;
    config.maxWidth = 560;
    // SubmitWorkPickerSheet puts the title in a heading of its own, so a header from the sheet
    // would show it twice.
    config.showHeader = false;
    config.maxHeightFraction = 0.65;
    config.contentKey = QStringLiteral("submit-work-picker");
    // The builder holds copies of the title, the works and the repository pointer, so it doesn't
    // depend on this function's locals.
    const app::AppPanelContent content = [title, works, workspace](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new SubmitWorkPickerSheet(title, works, workspace,
                                         [handle](const QString& id) { handle->close(QVariant(id)); });
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(app::AppSurfaceContext::of(anchor), config, content);
    const std::optional<QVariant> answer = co_await showing;
    // A sheet closed without an answer, or with a value that isn't a string, means nothing was
    // chosen.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace quillory::community

#include "moc_submit_work_picker_sheet.cpp"
