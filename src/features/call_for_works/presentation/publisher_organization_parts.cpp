/*
 * Builds the widgets that show a publisher organisation's standing, its two images and its past
 * requests, all coloured from the card theme's current scheme. The status card and the image field
 * keep a little state of their own and redraw from it whenever the page hands them new values. An
 * image field goes from an address to a background load into the shared image loader, and then
 * paints whatever the loader's cache holds. The request delegate keeps no data: it reads each row
 * from the page's record model at paint time. Status wording comes from one function, which both
 * the card and the rows use.
 */
#include "features/call_for_works/presentation/publisher_organization_parts.h"

#include "features/call_for_works/presentation/call_cards.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/images/image_loader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

const appearance::AppColorScheme& organizationScheme() { return cards::cardTheme().scheme(); }

// Plain text format keeps markup in server-sent names and notes from being rendered; it appears as
// typed. The label has no parent until a layout takes it, so each caller must add it to one.
QLabel* organizationLabel(const QString& objectName, int pixels, bool bold = false) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QColor cardTone(PublisherOrganizationStatus status) {
    const appearance::AppColorScheme& scheme = organizationScheme();
    switch (status) {
        case PublisherOrganizationStatus::pending: return scheme.secondaryContainer;
        case PublisherOrganizationStatus::verified: return scheme.primaryContainer;
        case PublisherOrganizationStatus::rejected:
        case PublisherOrganizationStatus::revoked:
            // The scheme has no error container: a wash of the error colour stands for it.
            return appearance::blendOver(scheme.error, 0.14, scheme.surface);
        case PublisherOrganizationStatus::needsMoreInfo: return scheme.tertiaryContainer;
        // Unverified and unknown share this neutral tone, in line with cardTitle, which gives them
        // the same title.
        default: return scheme.surfaceContainerHighest;
    }
}

// Only the card folds unknown into unverified. The request rows call
// publisherOrganizationStatusLabel directly, so there an unknown status keeps its own wording.
QString cardTitle(PublisherOrganizationStatus status) {
    return status == PublisherOrganizationStatus::unknown
               ? publisherOrganizationStatusLabel(PublisherOrganizationStatus::unverified)
               : publisherOrganizationStatusLabel(status);
}

}  // namespace

QString publisherOrganizationStatusLabel(PublisherOrganizationStatus status) {
    switch (status) {
        case PublisherOrganizationStatus::unverified: return l10n::textOf(QStringLiteral("publisherOrganizationStatusUnverified"));
        case PublisherOrganizationStatus::pending: return l10n::textOf(QStringLiteral("publisherOrganizationStatusPending"));
        case PublisherOrganizationStatus::verified: return l10n::textOf(QStringLiteral("publisherOrganizationStatusVerified"));
        case PublisherOrganizationStatus::rejected: return l10n::textOf(QStringLiteral("publisherOrganizationStatusRejected"));
        case PublisherOrganizationStatus::needsMoreInfo:
            return l10n::textOf(QStringLiteral("publisherOrganizationStatusNeedsMoreInfo"));
        case PublisherOrganizationStatus::revoked: return l10n::textOf(QStringLiteral("publisherOrganizationStatusRevoked"));
        case PublisherOrganizationStatus::unknown: return l10n::textOf(QStringLiteral("publisherOrganizationStatusUnknown"));
    }
    // Reached only by a value outside the named enumerators, for instance one made by a cast; the
    // label is then empty.
    return {};
}

// Presence decides, not content: a reason that is present but empty still wins over both times.
// The delegate then gets an empty subtitle and centres the title alone.
QString publisherOrganizationRequestSubtitle(const PublisherOrganizationRequest& request) {
    if (request.reason) return *request.reason;
    if (request.reviewedAt) return *request.reviewedAt;
    return request.createdAt.value_or(QString());
}

PublisherOrganizationStatusCard::PublisherOrganizationStatusCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("publisher-organization-status"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    title_ = organizationLabel(QStringLiteral("publisher-organization-status-title"), 16, true);
    top->addWidget(title_, 1);
    busy_ = new controls::AppBusyIndicator(18);
    top->addWidget(busy_);
    column->addLayout(top);
    name_ = organizationLabel(QStringLiteral("publisher-organization-status-name"), 14);
    category_ = organizationLabel(QStringLiteral("publisher-organization-status-category"), 13);
    note_ = organizationLabel(QStringLiteral("publisher-organization-status-note"), 13);
    verifiedHint_ = organizationLabel(QStringLiteral("publisher-organization-status-hint"), 12);
    verifiedHint_->setText(l10n::textOf(QStringLiteral("publisherOrganizationVerifiedBadgeHint")));
    column->addWidget(name_);
    column->addWidget(category_);
    column->addSpacing(4);
    column->addWidget(note_);
    column->addWidget(verifiedHint_);
    // Puts the card into its unverified state at once, so the optional labels start hidden instead
    // of taking up empty lines before the first answer.
    show(std::nullopt, false);
}

// This overload hides QWidget::show(), so a call without arguments does not compile on this type;
// use setVisible(true) to make the card visible. Every call replaces the whole content, so nothing
// of an earlier organisation stays behind.
void PublisherOrganizationStatusCard::show(const std::optional<PublisherOrganization>& organization, bool loading) {
    status_ = organization ? organization->status : PublisherOrganizationStatus::unverified;
    title_->setText(cardTitle(status_));
    busy_->setVisible(loading);
    // An absent value hides its label, and the layout closes the gap. A present but empty string
    // keeps the label visible with no text.
    const auto fill = [](QLabel* label, const std::optional<QString>& text) {
        label->setText(text.value_or(QString()));
        label->setVisible(text.has_value());
    };
    fill(name_, organization ? organization->name : std::nullopt);
    fill(category_, organization ? organization->categoryLabel : std::nullopt);
    fill(note_, organization ? organization->reviewNote : std::nullopt);
    verifiedHint_->setVisible(status_ == PublisherOrganizationStatus::verified);
    // The background colour depends on status_ and is drawn by paintEvent, while changing a label
    // repaints just that label. Without this call the card could keep the tone of the former
    // status.
    update();
}

QString PublisherOrganizationStatusCard::title() const { return title_->text(); }

void PublisherOrganizationStatusCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cardTone(status_));
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

// The loader may be null. The field then still accepts addresses, but starts no load and keeps
// showing the placeholder icon. The object name is also the stem of the child names: "x" gives
// "x-title", "x-preview", "x-upload" and "x-hint".
PublisherOrganizationImageField::PublisherOrganizationImageField(const QString& objectName, const QString& title,
                                                                 const QString& hint,
                                                                 std::shared_ptr<images::ImageLoader> images,
                                                                 QWidget* parent)
    : QWidget(parent), images_(std::move(images)) {
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel* heading = organizationLabel(objectName + QStringLiteral("-title"), 14, true);
    heading->setText(title);
    column->addWidget(heading);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    preview_ = new QLabel;
    preview_->setObjectName(objectName + QStringLiteral("-preview"));
    preview_->setFixedSize(96, 96);
    preview_->setAlignment(Qt::AlignCenter);
    row->addWidget(preview_, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    button_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::upload, QPalette::ButtonText),
                              l10n::textOf(QStringLiteral("publisherOrganizationUpload")));
    button_->setObjectName(objectName + QStringLiteral("-upload"));
    button_->setProperty("appButton", QStringLiteral("outlined"));
    connect(button_, &QPushButton::clicked, this, &PublisherOrganizationImageField::uploadRequested);
    side->addWidget(button_, 0, Qt::AlignLeft);
    QLabel* note = organizationLabel(objectName + QStringLiteral("-hint"), 12);
    note->setText(hint);
    side->addWidget(note);
    side->addStretch(1);
    row->addLayout(side, 1);
    column->addLayout(row);
    showPreview();
}

// Trims the address and treats a blank one as none, so " a.png " and "a.png" count as the same. An
// unchanged address returns early, which means that setting it again does not retry a failed load;
// the field has to pass through another address or none first.
void PublisherOrganizationImageField::setAddress(const std::optional<QString>& address) {
    const std::optional<QString> trimmed =
        address && !text::trimmed(*address).isEmpty() ? std::optional<QString>(text::trimmed(*address)) : std::nullopt;
    if (trimmed == address_) return;
    address_ = trimmed;
    // The failure belonged to the former address. It is cleared before the redraw, so the new one
    // starts with the neutral icon and not the broken one.
    failed_ = false;
    showPreview();
    // A cached picture has already been drawn by the showPreview call above, so there is nothing
    // left to load.
    if (!address_ || !images_ || images_->cached(*address_)) return;
    const QPointer<PublisherOrganizationImageField> self(this);
    const QString wanted = *address_;
    // The lambda captures nothing and takes its values as parameters, because the coroutine frame
    // copies parameters, whereas captures would die with the temporary closure at the first
    // suspension. The frame shares ownership of the loader, so the load can outlast the field.
    spawnReported(
        [](QPointer<PublisherOrganizationImageField> field, std::shared_ptr<images::ImageLoader> loader,
           QString target) -> QCoro::Task<void> {
            bool failed = false;
            try {
                // The returned image is not used: showPreview reads the picture from the loader's
                // cache. The await serves to learn when the load has ended and whether it threw.
                QCoro::Task<QImage> loading = loader->load(target);
                co_await loading;
            } catch (...) {
                failed = true;
            }
            // Drops an answer that no longer fits. If the address went from A to B while A was
            // loading, A's result must not mark B as failed. The null check comes first because
            // the field may have been destroyed meanwhile.
            if (field.isNull() || field->address_ != target) co_return;
            field->failed_ = failed;
            field->showPreview();
        }(self, images_, wanted),
        QStringLiteral("publisher-organization-preview"));
}

// Draws from the cache alone and never starts a load, so it can be called at any moment: before a
// load it gives the placeholder, afterwards the picture or the broken-image icon.
void PublisherOrganizationImageField::showPreview() {
    const appearance::AppColorScheme& scheme = organizationScheme();
    QPixmap picture(96, 96);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF frame(0, 0, 96, 96);
    const std::optional<QImage> image = address_ && images_ ? images_->cached(*address_) : std::nullopt;
    if (image && !image->isNull()) {
        // The picture scaled to cover, as the texture of the rounded frame.
        const QImage cover = image->scaled(96, 96, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Centres the picture so that equal parts are cut off on both sides. A 200 by 100 image
        // scales to 192 by 96; the brush origin becomes (96 - 192) / 2 = -48 across and 0 down, so
        // the middle 96 pixels show.
        painter.setBrushOrigin((96 - cover.width()) / 2, (96 - cover.height()) / 2);
        painter.setBrush(QBrush(cover));
        painter.drawRoundedRect(frame, 12, 12);
    } else {
        painter.setBrush(scheme.surfaceContainerHighest);
        painter.drawRoundedRect(frame, 12, 12);
        paintCallIcon(&painter, failed_ ? appearance::AppIconRole::brokenImage : appearance::AppIconRole::image,
                      QRect(32, 32, 32, 32), scheme.onSurfaceVariant);
    }
    // The painter has to let go of the pixmap before the label takes a copy of it.
    painter.end();
    preview_->setPixmap(picture);
}

// While an upload runs the button is disabled, so a user's click cannot emit uploadRequested a
// second time. The caller must pass false when the upload ends, whether it succeeded or failed.
void PublisherOrganizationImageField::setUploading(bool uploading) {
    button_->setEnabled(!uploading);
    button_->setText(l10n::textOf(uploading ? QStringLiteral("publisherOrganizationUploading")
                                            : QStringLiteral("publisherOrganizationUpload")));
}

// Only a reference to the model is kept, so the model must outlive the delegate.
PublisherOrganizationRequestDelegate::PublisherOrganizationRequestDelegate(
    const CallRecordModel<PublisherOrganizationRequest>& requests, QObject* parent)
    : QStyledItemDelegate(parent), requests_(requests) {}

void PublisherOrganizationRequestDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const {
    // The row number is used directly as a position in requests_. The view must therefore show
    // that same model, without a sorting or filtering proxy in between.
    const PublisherOrganizationRequest& request = requests_.at(index.row());
    const appearance::AppColorScheme& scheme = organizationScheme();
    const QRect box = option.rect;
    paintCallIcon(painter, appearance::AppIconRole::history, QRect(box.left() + 4, box.center().y() - 10, 20, 20),
                  scheme.onSurfaceVariant);
    const int left = box.left() + 40;
    // The 44 is the 40 px icon column plus a 4 px right margin: in a 300 px wide row the text runs
    // from 40 to 296.
    const int width = box.width() - 44;
    const QFont title = callFont(option.font, 14, QFont::DemiBold);
    const int titleHeight = QFontMetrics(title).height();
    const QString subtitle = publisherOrganizationRequestSubtitle(request);
    // Centres the title and subtitle as one block; the 18 stands for the 2 px gap and the subtitle
    // line. In a 52 px row with a 17 px title, the block starts at (52 - 17 - 18) / 2 = 8, and
    // without a subtitle at (52 - 17) / 2 = 17.
    const int top = box.top() + (box.height() - titleHeight - (subtitle.isEmpty() ? 0 : 18)) / 2;
    callTextBlock(painter, publisherOrganizationStatusLabel(publisherOrganizationStatusFromWire(request.status)), title,
                  scheme.onSurface, QPoint(left, top), width, 1);
    callTextBlock(painter, subtitle, callFont(option.font, 12), scheme.onSurfaceVariant,
                  QPoint(left, top + titleHeight + 2), width, 1);
}

// The fixed height of 52 matches paint, which draws the title and the subtitle on one line each
// whatever their length. The width follows the view but does not fall below 200.
QSize PublisherOrganizationRequestDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(std::max(200, option.rect.width()), 52);
}

}  // namespace quillory::calls

#include "moc_publisher_organization_parts.cpp"
