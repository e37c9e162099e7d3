/*
 * Draws the invitation poster and hands it out as an image. setContent() stores the texts, the
 * modules of the code for the link and the background picture; setAvatar() adds the inviter's
 * picture later. Geometry is worked out afresh from the widget's size: posterRect() gives the 4:5
 * frame, plateRect() places the white plate under the heading, and qrSquare() fits the code into
 * it on whole device pixels. paintPoster() draws all of it for both the screen and capture(), so
 * the two share one layout.
 */
#include "features/invite/presentation/invite_share_poster.h"

#include "core/text.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillory::invite {
namespace {

constexpr qreal kRadius = 20;
constexpr qreal kSideMargin = 24;

QColor argb(quint32 value) { return QColor::fromRgba(value); }

QFont posterFont(const QFont& base, qreal pixels, int weight, qreal spacing = 0) {
    QFont font = base;
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setWeight(QFont::Weight(weight));
    if (spacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// At most maxLines lines of text in width, the last one elided.
QStringList wrapped(const QString& text, const QFont& font, qreal width, int maxLines) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The line has no end until it is given a width, so its text range is read only
        // afterwards.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
        if (lines.size() == maxLines) {
            // The last allowed line takes all the remaining text, not just what the layout broke
            // off, so that the ellipsis shows where text is left out. Text that fits comes back
            // unchanged.
            const QString rest = text.mid(line.textStart());
            lines.last() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
    }
    layout.endLayout();
    for (QString& line : lines) line = text::trimmed(line);
    return lines;
}

void shadowedText(QPainter& painter, const QRectF& box, const QString& line, const QColor& shadow, QPointF offset,
                  qreal blur) {
    // A soft shadow drawn as a few offset copies fading out with the blur.
    const int rings = std::max(1, qRound(blur / 2));
    // Four copies per ring. A blur of 7 gives qRound(3.5) = 4 rings with spreads from 3.5 down to
    // 0.875, and each copy has 0.3 / 4 = 0.075 of the shadow's opacity. A blur of 2 gives one ring
    // with a spread of 1.
    for (int ring = rings; ring >= 1; --ring) {
        QColor colour = shadow;
        colour.setAlphaF(shadow.alphaF() * 0.3 / rings);
        painter.setPen(colour);
        const qreal spread = blur * ring / rings / 2;
        for (const QPointF step : {QPointF(spread, 0), QPointF(-spread, 0), QPointF(0, spread), QPointF(0, -spread)}) {
            painter.drawText(box.translated(offset + step), Qt::AlignHCenter | Qt::AlignTop, line);
        }
    }
    QColor core = shadow;
    core.setAlphaF(shadow.alphaF() * 0.6);
    painter.setPen(core);
    painter.drawText(box.translated(offset), Qt::AlignHCenter | Qt::AlignTop, line);
}

}  // namespace

InviteSharePoster::InviteSharePoster(QString assetFolder, QWidget* parent)
    : QWidget(parent), assetFolder_(std::move(assetFolder)) {
    setObjectName(QStringLiteral("invite-share-poster"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMaximumWidth(kMaxWidth);
    // Below this the fixed text sizes no longer fit around the plate.
    setMinimumSize(kMinWidth, qRound(kMinWidth / 0.8));
    setContent({});
}

void InviteSharePoster::setAvatar(QImage avatar) {
    avatar_ = std::move(avatar);
    update();
}

void InviteSharePoster::setContent(InvitePosterContent content) {
    content_ = std::move(content);
    // The old inviter's picture must not stay on new content, so setAvatar() has to be called
    // after setContent(), not before it.
    avatar_ = QImage();
    modules_ = content_.link.isEmpty() ? std::nullopt : images::qrCodeModules(content_.link);
    QString path = backgroundAsset();
    // The leading folder name, 7 characters with its slash, is cut off because the rest is looked
    // up below assetFolder_: "assets/a/b.png" becomes "a/b.png".
    if (path.startsWith(u"assets/")) path = path.mid(7);
    // Six small pictures in all: each is decoded once per process.
    static QHash<QString, QImage> decoded;
    const QString file = QDir(assetFolder_).filePath(path);
    auto found = decoded.find(file);
    // A picture that cannot be read is stored as a null image too and is not tried again;
    // paintPoster() then fills the poster with a plain colour.
    if (found == decoded.end()) found = decoded.insert(file, QImage(file));
    background_ = *found;
    updateGeometry();
    update();
}

QString InviteSharePoster::backgroundAsset() const {
    return resolveInviteSharePosterTheme(content_.inviteCode).assetFor(content_.type);
}

bool InviteSharePoster::showsCodeLine() const { return !content_.inviteCode.isEmpty(); }

// Depends on the label and the address, not on avatar_: the circle is reserved and painted even
// before the picture has arrived.
bool InviteSharePoster::showsAvatar() const {
    return !text::isBlank(content_.inviterLabel.value_or(QString())) &&
           !text::isBlank(content_.avatarUrl.value_or(QString()));
}

QSize InviteSharePoster::sizeHint() const { return {kMaxWidth, heightForWidth(kMaxWidth)}; }

int InviteSharePoster::heightForWidth(int width) const { return qRound(std::min(width, kMaxWidth) / 0.8); }

// The largest 4:5 frame that fits, centred across and set at the top. If kMaxWidth does not limit
// it, a widget of 400 by 400 gives w = 400, h = 400 and fitted = 320, so the frame is 320 by 400
// with x = 40.
QRectF InviteSharePoster::posterRect() const {
    const qreal w = std::min<qreal>(width(), kMaxWidth);
    const qreal h = std::min<qreal>(height(), w / 0.8);
    const qreal fitted = std::min(w, h * 0.8);
    return QRectF((width() - fitted) / 2, 0, fitted, fitted / 0.8);
}

QRectF InviteSharePoster::plateRect() const {
    const QRectF poster = posterRect();
    const qreal side = 0.37 * poster.width();
    // The heading above the plate: two title lines at most, then the subtitle's.
    const QFont title = posterFont(font(), 21, 800);
    const QFont subtitle = posterFont(font(), 12, 400);
    const qreal textWidth = poster.width() - 2 * kSideMargin;
    const int titleLines = int(wrapped(text::trimmed(content_.title), title, textWidth, 2).size());
    const int subtitleLines = text::isBlank(content_.subtitle)
                                  ? 0
                                  : int(wrapped(text::trimmed(content_.subtitle), subtitle, textWidth, 2).size());
    const qreal heading = titleLines * 21 * 1.22 + (subtitleLines > 0 ? 6 + subtitleLines * 12 * 1.35 : 0);
    const qreal column = heading + 22 + side;
    // Vertical alignment 0.07 on the scale -1 (top) to 1 (bottom).
    const qreal top = poster.top() + (poster.height() - column) * (1 + 0.07) / 2;
    return QRectF(poster.center().x() - side / 2, top + heading + 22, side, side);
}

QRectF InviteSharePoster::qrArea() const {
    if (!modules_) return {};
    return plateRect().adjusted(8, 8, -8, -8);
}

// Gives each module a whole number of device pixels. An area 102.4 wide at a ratio of 2 with 29
// modules has 204.8 / 29 = 7.06, so 7 pixels each and a side of 7 / 2 * 29 = 101.5. Rounding down
// keeps the code inside the area, except that a module never drops below 1 pixel.
QRectF InviteSharePoster::qrSquare(const QTransform& toDevice) const {
    if (!modules_) return {};
    const QRectF area = qrArea();
    const qreal ratio = std::hypot(toDevice.m11(), toDevice.m12());
    const int devicePixels = std::max(1, int(std::floor(area.width() * ratio / modules_->width)));
    const qreal side = devicePixels / ratio * modules_->width;
    // The corner is rounded in device space and mapped back, since a start between two pixels
    // would undo the alignment that the whole-pixel size is for.
    const QPointF centred = toDevice.map(area.center() - QPointF(side / 2, side / 2));
    const QPointF corner = toDevice.inverted().map(QPointF(std::round(centred.x()), std::round(centred.y())));
    return QRectF(corner, QSizeF(side, side));
}

QImage InviteSharePoster::capture(qreal pixelRatio) const {
    // Before the widget has been polished its style and font may not be final, so the result is a
    // null image, as it is for an empty size.
    if (width() <= 0 || height() <= 0 || !testAttribute(Qt::WA_WState_Polished)) return {};
    const QRectF poster = posterRect();
    QImage image((poster.size() * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so drawing stays in the widget's units and the transform
    // passed to qrSquare() carries the ratio. A 320 by 400 frame at 3 makes 960 by 1200 pixels.
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-poster.topLeft());
    paintPoster(painter);
    return image;
}

void InviteSharePoster::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPoster(painter);
}

void InviteSharePoster::paintPoster(QPainter& painter) const {
    const QRectF poster = posterRect();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(poster, kRadius, kRadius);
    painter.save();
    painter.setClipPath(clip);
    // 1. The picture, covering the poster.
    if (!background_.isNull()) {
        // Scaled until both sides are covered, with the overflow cut by the clip: a square picture
        // on a 320 by 400 frame becomes 400 by 400 and loses 40 on the left and right.
        const QSizeF covered = QSizeF(background_.size()).scaled(poster.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(poster.center().x() - covered.width() / 2, poster.center().y() - covered.height() / 2,
                            covered.width(), covered.height());
        painter.drawImage(target, background_);
    } else {
        painter.fillRect(poster, argb(0xFF1B2B3F));
    }
    // 2. The darkening at the top and the bottom.
    QLinearGradient shade(poster.topLeft(), poster.bottomLeft());
    shade.setColorAt(0, argb(0x650B1624));
    shade.setColorAt(0.5, argb(0x100B1624));
    shade.setColorAt(1, argb(0x310B1624));
    painter.fillRect(poster, shade);
    // 3. The heading and the plate.
    const qreal textWidth = poster.width() - 2 * kSideMargin;
    const QRectF plate = plateRect();
    const QFont titleFont = posterFont(font(), 21, 800);
    const QFont subtitleFont = posterFont(font(), 12, 400);
    const QStringList titleLines = wrapped(text::trimmed(content_.title), titleFont, textWidth, 2);
    const QStringList subtitleLines =
        text::isBlank(content_.subtitle) ? QStringList() : wrapped(text::trimmed(content_.subtitle), subtitleFont, textWidth, 2);
    // Walks back up from the plate to the first title line. Fonts, widths, line heights and gaps
    // here must match plateRect(), or the heading would no longer end 22 above the plate.
    qreal y = plate.top() - 22 - (subtitleLines.isEmpty() ? 0 : 6 + subtitleLines.size() * 12 * 1.35) -
              titleLines.size() * 21 * 1.22;
    painter.setFont(titleFont);
    for (const QString& line : titleLines) {
        const QRectF box(poster.left() + kSideMargin, y + (21 * 1.22 - QFontMetricsF(titleFont).height()) / 2,
                         textWidth, 21 * 1.22);
        shadowedText(painter, box, line, argb(0xD9001428), QPointF(0, 2), 7);
        shadowedText(painter, box, line, argb(0xB3001428), QPointF(1, 1), 2);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, line);
        y += 21 * 1.22;
    }
    if (!subtitleLines.isEmpty()) {
        y += 6;
        painter.setFont(subtitleFont);
        for (const QString& line : subtitleLines) {
            const QRectF box(poster.left() + kSideMargin, y, textWidth, 12 * 1.35);
            shadowedText(painter, box, line, argb(0xE0001428), QPointF(0, 2), 6);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, line);
            y += 12 * 1.35;
        }
    }
    // The plate's soft shadow, then the plate and the code's modules.
    for (int ring = 6; ring >= 1; --ring) {
        QColor shadow = argb(0x26050E18);
        shadow.setAlphaF(shadow.alphaF() / 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        // The spread runs from 9 for the outer ring to 1.5 for the inner. The translucent shapes
        // overlap, so the shadow is darkest near the plate and fades outwards.
        const qreal spread = 18.0 * ring / 6 / 2;
        painter.drawRoundedRect(plate.translated(0, 8).adjusted(-spread, -spread, spread, spread), 14 + spread, 14 + spread);
    }
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(plate, 14, 14);
    if (modules_) {
        // Fractional modules paint as an uneven mix of sizes that a camera cannot read.
        const QRectF square = qrSquare(painter.deviceTransform());
        const qreal module = square.width() / modules_->width;
        const QPointF origin = square.topLeft();
        // With edges on device pixels smoothing is not needed, and switching it off keeps
        // neighbouring dark modules free of faint seams.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(argb(0xFF1A1A1A));
        for (int row = 0; row < modules_->width; ++row) {
            for (int column = 0; column < modules_->width; ++column) {
                if (!modules_->isDark(column, row)) continue;
                const QPointF from(origin.x() + column * module, origin.y() + row * module);
                painter.drawRect(QRectF(from, QSizeF(module, module)));
            }
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
    // 4. The footer.
    const QFont codeFont = posterFont(font(), 15, 800, 1.15);
    const QFont inviterFont = posterFont(font(), 11, 600);
    const QFont appFont = posterFont(font(), 11, 400);
    const qreal innerWidth = poster.width() - 2 * kSideMargin - 24;
    const QString inviter = text::trimmed(content_.inviterLabel.value_or(QString()));
    // The height is summed first because the box is placed from its bottom edge. Each part here
    // has to match a step of the drawing below, and the 18 added to the box is 9 above and 9
    // below.
    qreal footerHeight = 0;
    if (showsCodeLine()) footerHeight += QFontMetricsF(codeFont).height();
    const qreal secondLine = QFontMetricsF(inviter.isEmpty() ? appFont : inviterFont).height();
    const bool avatar = showsAvatar();
    if (!inviter.isEmpty()) {
        footerHeight += 6 + std::max<qreal>(secondLine, avatar ? 22 : 0);
    } else {
        footerHeight += (footerHeight > 0 ? 4 : 0) + secondLine;
    }
    const QRectF footer(poster.left() + kSideMargin, poster.bottom() - 0.075 * poster.height() - footerHeight - 18,
                        poster.width() - 2 * kSideMargin, footerHeight + 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(argb(0xEFFFFFFF));
    painter.drawRoundedRect(footer, 12, 12);
    qreal line = footer.top() + 9;
    if (showsCodeLine()) {
        painter.setFont(codeFont);
        painter.setPen(argb(0xFF18324A));
        const QString code = content_.codeLabel.value_or(QString()) + content_.inviteCode;
        const qreal h = QFontMetricsF(codeFont).height();
        painter.drawText(QRectF(footer.left() + 12, line, innerWidth, h), Qt::AlignHCenter | Qt::AlignVCenter,
                         QFontMetricsF(codeFont).elidedText(code, Qt::ElideRight, innerWidth));
        line += h;
    }
    if (!inviter.isEmpty()) {
        line += 6;
        painter.setFont(inviterFont);
        const QFontMetricsF metrics(inviterFont);
        const qreal rowHeight = std::max<qreal>(metrics.height(), avatar ? 22 : 0);
        // 29 is the circle of 22 and a gap of 7. Circle and label are centred as one group, and a
        // long label is limited to what is left of innerWidth and elided.
        const qreal labelWidth = std::min(metrics.horizontalAdvance(inviter), innerWidth - (avatar ? 29 : 0));
        qreal x = footer.center().x() - (labelWidth + (avatar ? 29 : 0)) / 2;
        if (avatar) {
            const QRectF circle(x, line + (rowHeight - 22) / 2, 22, 22);
            painter.setPen(Qt::NoPen);
            painter.setBrush(argb(0xFFB8C7D4));
            painter.drawEllipse(circle);
            if (!avatar_.isNull()) {
                painter.save();
                QPainterPath round;
                round.addEllipse(circle);
                // Intersecting keeps the poster's rounded clip in force inside the circle's.
                painter.setClipPath(round, Qt::IntersectClip);
                const QSizeF covered =
                    QSizeF(avatar_.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
                painter.drawImage(
                    QRectF(circle.center().x() - covered.width() / 2,
                           circle.center().y() - covered.height() / 2, covered.width(), covered.height()),
                    avatar_);
                painter.restore();
            }
            x += 29;
        }
        painter.setPen(argb(0xFF354B60));
        painter.drawText(QRectF(x, line, labelWidth + 1, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(inviter, Qt::ElideRight, labelWidth + 1));
    } else {
        // The gap of 4 exists only below a code line, as in the height sum above.
        if (showsCodeLine()) line += 4;
        painter.setFont(appFont);
        painter.setPen(argb(0xFF527087));
        painter.drawText(QRectF(footer.left() + 12, line, innerWidth, secondLine), Qt::AlignHCenter | Qt::AlignVCenter,
                         QFontMetricsF(appFont).elidedText(content_.appTitle, Qt::ElideRight, innerWidth));
    }
    painter.restore();
}

}  // namespace quillory::invite

#include "moc_invite_share_poster.cpp"
