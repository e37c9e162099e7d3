/*
 * Stacks a faded book icon, a title and a hint in the middle of an otherwise plain surface. The
 * constructor builds the column once, taking the words and text styles at that moment, while the
 * surface and the icon read their colours from the card theme whenever they paint. Nothing here
 * reacts to input; the widget only informs.
 */
#include "features/desktop/presentation/desktop_work_empty_landing.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory::desktop {
namespace {

constexpr int kEmptyLandingIconSide = 42;
constexpr double kEmptyLandingIconOpacity = 0.55;

// The open book, faded as a whole so its crossing strokes do not darken.
class EmptyLandingGlyph final : public QWidget {
public:
    explicit EmptyLandingGlyph(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("desktop-work-empty-landing-icon"));
        // The fixed side matches the size the icon is painted at, so the column cannot stretch it.
        setFixedSize(kEmptyLandingIconSide, kEmptyLandingIconSide);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Set on the painter, not mixed into the colour, so it applies to the finished icon as one
        // picture.
        painter.setOpacity(kEmptyLandingIconOpacity);
        appearance::AppIcon::icon(appearance::AppIconRole::openBook,
                                  cards::cardTheme().scheme().onSurfaceVariant, kEmptyLandingIconSide)
            .paint(&painter, rect());
    }
};

// A centred label in one of the theme's text roles, with the role's look as its own fallback.
QLabel* emptyLandingLabel(const QString& key, const QString& text, const char* role,
                          const appearance::AppTextStyle& style, QWidget* parent) {
    // The explicit size, weight and colour come from the same role that is named in the appText
    // property below, so role and style must be passed as a matching pair.
    QLabel* label = panels::panelLabel(text, style.pixelSize, style.weight, style.color, parent);
    label->setObjectName(key);
    label->setProperty("appText", QString::fromLatin1(role));
    label->setAlignment(Qt::AlignCenter);
    // Lets a long translation break into several lines instead of widening the editor area.
    label->setWordWrap(true);
    return label;
}

}  // namespace

DesktopWorkEmptyLanding::DesktopWorkEmptyLanding(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("desktop-work-empty-landing"));
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the group
    // centred vertically.
    column->addStretch(1);

    column->addWidget(new EmptyLandingGlyph(this), 0, Qt::AlignHCenter);
    column->addSpacing(15);
    column->addWidget(emptyLandingLabel(QStringLiteral("desktop-work-empty-landing-title"),
                                        l10n::AppLocalizations::of().desktopEmptyWorkTitle(), "titleMedium",
                                        theme.textStyles().titleMedium, this));
    column->addSpacing(7);
    column->addWidget(emptyLandingLabel(QStringLiteral("desktop-work-empty-landing-hint"),
                                        l10n::AppLocalizations::of().desktopEmptyWorkHint(), "bodySmall",
                                        theme.textStyles().bodySmall, this));
    column->addStretch(1);
}

void DesktopWorkEmptyLanding::paintEvent(QPaintEvent*) {
    // Fills the whole widget first; the icon and labels are children and paint over it.
    QPainter(this).fillRect(rect(), cards::cardTheme().scheme().surface);
}

}  // namespace quillory::desktop

#include "moc_desktop_work_empty_landing.cpp"
