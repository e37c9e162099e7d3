/*
 * Draws a rounded card with a cover, a title, a subtitle and a menu button, filled from one inputs
 * value. The constructor builds the layout once, then apply() writes what depends on the inputs,
 * the theme or the language; setInputs() goes through apply() again. Shortening the texts depends
 * on the label widths, so it is redone on each resize, starting from the full texts and not from
 * what the labels show. The menu is built for each press and reads its callback only when the
 * entry is triggered.
 */
#include "features/desktop/presentation/desktop_work_identity_card.h"

#include "core/text.h"
#include "features/library/presentation/library_work_cover.h"
#include "features/story/domain/nouvra_genre.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::desktop {
namespace {

constexpr int kIdentityCoverWidth = 38;
constexpr int kIdentityCoverHeight = 52;
constexpr int kIdentityRadius = 9;
constexpr int kIdentityTitlePx = 14;
constexpr int kIdentitySubtitlePx = 10;
constexpr int kIdentityMenuIconSide = 19;
// The box's outer insets inside the card's own rectangle.
constexpr QMargins kIdentityOuter(10, 8, 8, 7);

// The text laid out in at most maxLines lines of width, the last one elided.
QString identityElidedLines(const QString& text, const QFont& font, int width, int maxLines) {
    // A label without a width gets no text for now; the next resize fills it.
    if (width <= 0) return {};
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up, so a short text ends here with fewer than
        // maxLines lines.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // With maxLines 2, the first line finds the list empty (0 is not 1) and is taken as laid
        // out. The second finds size 1, takes everything from its start to the end of the text,
        // elides that to the width and ends the loop.
        if (lines.size() == maxLines - 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // Trimming removes the space at which the line was wrapped.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(u'\n');
}

}  // namespace

DesktopWorkIdentityCard::DesktopWorkIdentityCard(DesktopWorkIdentityCardInputs inputs, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      cover_(new library::LibraryWorkCover(library::LibraryCoverServices{.repository = inputs_.repository},
                                           library::LibraryWorkCoverInputs{}, this)),
      titleLabel_(new QLabel(this)),
      subtitleLabel_(new QLabel(this)),
      menuButton_(new QToolButton(this)) {
    setObjectName(QStringLiteral("desktop-work-identity-card"));
    // 66 + 8 + 7 = 81 pixels: kHeight measures the painted card alone, and the outer insets come
    // on top.
    setFixedHeight(kHeight + kIdentityOuter.top() + kIdentityOuter.bottom());
    cover_->setFixedSize(kIdentityCoverWidth, kIdentityCoverHeight);

    auto* row = new QHBoxLayout(this);
    // The insets lie outside the painted rectangle and the added 8 and 6 are padding inside it.
    // Vertically 14 and 13 of the 81 pixels go to margins, which leaves 54 for the cover's 52.
    row->setContentsMargins(kIdentityOuter.left() + 8, kIdentityOuter.top() + 6, kIdentityOuter.right() + 8,
                            kIdentityOuter.bottom() + 6);
    row->setSpacing(9);
    row->addWidget(cover_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addStretch(1);
    titleLabel_->setObjectName(QStringLiteral("desktop-work-identity-title"));
    QFont titleFont = titleLabel_->font();
    titleFont.setPixelSize(kIdentityTitlePx);
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);
    // Ignored makes the layout disregard the text's own width, so a long title cannot widen the
    // card and the elided text does not feed back into the width it was fitted to.
    titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subtitleLabel_->setObjectName(QStringLiteral("desktop-work-identity-subtitle"));
    QFont subtitleFont = subtitleLabel_->font();
    subtitleFont.setPixelSize(kIdentitySubtitlePx);
    subtitleLabel_->setFont(subtitleFont);
    subtitleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(titleLabel_);
    texts->addWidget(subtitleLabel_);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    menuButton_->setObjectName(QStringLiteral("desktop-work-identity-menu"));
    menuButton_->setAutoRaise(true);
    menuButton_->setCursor(Qt::PointingHandCursor);
    menuButton_->setIconSize(QSize(kIdentityMenuIconSide, kIdentityMenuIconSide));
    menuButton_->setFixedSize(kIdentityMenuIconSide + 6, kIdentityMenuIconSide + 6);
    row->addWidget(menuButton_, 0, Qt::AlignVCenter);
    connect(menuButton_, &QToolButton::clicked, this, &DesktopWorkIdentityCard::showMenu);
    apply();
}

void DesktopWorkIdentityCard::setInputs(DesktopWorkIdentityCardInputs inputs) {
    // The comparison needs the old inputs, so it has to come before the move below.
    if (inputs.repository != inputs_.repository) cover_->setRepository(inputs.repository);
    inputs_ = std::move(inputs);
    apply();
}

QString DesktopWorkIdentityCard::subtitleText() const {
    const QString author = text::trimmed(inputs_.work.author);
    // An author made up of blanks alone counts as absent and gives way to the chapter count.
    if (!author.isEmpty()) return author;
    const qint64 count = inputs_.work.chapterCount;
    return l10n::AppLocalizations::of().desktopIdentityChapterCount(count);
}

// No pointer to the menu is kept, so it is found by its object name. A closed menu can remain a
// child until its deferred deletion, hence the visibility test.
QMenu* DesktopWorkIdentityCard::openMenu() const {
    QMenu* menu = findChild<QMenu*>(QStringLiteral("desktop-work-identity-menu-popup"));
    return menu != nullptr && menu->isVisible() ? menu : nullptr;
}

void DesktopWorkIdentityCard::apply() {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    title_ = inputs_.work.title;
    cover_->setInputs(library::LibraryWorkCoverInputs{
        .genre = library::nouvraGenreFromStorage(inputs_.work.primaryGenre),
        .workId = inputs_.workId,
        .coverUri = inputs_.work.coverUri.value_or(QString())});
    QPalette subtitlePalette = subtitleLabel_->palette();
    subtitlePalette.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    subtitleLabel_->setPalette(subtitlePalette);
    const QString tip = l10n::AppLocalizations::of().desktopIdentityMenu();
    menuButton_->setToolTip(tip);
    menuButton_->setAccessibleName(tip);
    menuButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::moreHorizontal,
                                                   scheme.onSurfaceVariant, kIdentityMenuIconSide));
    // Comes last because it reads title_, which is set above.
    elideTexts();
}

void DesktopWorkIdentityCard::elideTexts() {
    titleLabel_->setText(identityElidedLines(title_, titleLabel_->font(), titleLabel_->width(), 2));
    // The tooltip carries the full title, since the label may show only part of it.
    titleLabel_->setToolTip(title_);
    const QString subtitle = subtitleText();
    subtitleLabel_->setText(
        QFontMetrics(subtitleLabel_->font()).elidedText(subtitle, Qt::ElideRight, subtitleLabel_->width()));
}

void DesktopWorkIdentityCard::showMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("desktop-work-identity-menu-popup"));
    // Without this each press would leave another closed menu behind as a child of the card.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* edit = menu->addAction(l10n::AppLocalizations::of().desktopIdentityEdit());
    edit->setObjectName(QStringLiteral("edit"));
    // inputs_ is read when the entry is triggered, so a setInputs() call while the menu is open
    // still takes effect.
    connect(edit, &QAction::triggered, this, [this] {
        if (inputs_.onOpenWorkSettings) inputs_.onOpenWorkSettings();
    });
    // popup() returns at once instead of running a nested event loop as exec() does. The point is
    // the button's lower left corner in screen coordinates.
    menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
}

void DesktopWorkIdentityCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cards::cardTheme().scheme().surfaceContainerLowest);
    // Only the area within the outer insets is painted; the layout margins build on the same
    // constant, so the content stays inside the card.
    painter.drawRoundedRect(QRectF(rect().marginsRemoved(kIdentityOuter)), kIdentityRadius, kIdentityRadius);
}

void DesktopWorkIdentityCard::resizeEvent(QResizeEvent* event) {
    // Qt lets the layout handle a resize before the widget's own handler runs, so the labels
    // already have their new widths when the texts are elided.
    QWidget::resizeEvent(event);
    elideTexts();
}

}  // namespace quillory::desktop

#include "moc_desktop_work_identity_card.cpp"
