/*
 * Builds the narrow tool rail: a column of icon buttons, each standing for either a panel or a
 * command. A static table gives the panels their key, title and icon. Presses go out through the
 * callbacks in inputs_, and the rail does not select anything itself: the owner answers with
 * setActivePanel or setHasChapter, which store the value and run refreshStates over the buttons.
 * Command buttons also report where the pointer went down, before the press itself is reported.
 * The constructor must have added the buttons before refreshStates runs, because it looks several
 * of them up without a null check.
 */
#include "features/desktop/presentation/desktop_work_rail.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace quillory::desktop {
namespace {

constexpr int kRailButtonSide = 36;
constexpr int kRailButtonRadius = 9;
constexpr int kRailButtonIconSide = 19;
// Applied above and below each button, so neighbours are 6 pixels apart and each button takes 3 +
// 36 + 3 = 42 of the height.
constexpr int kRailButtonGap = 3;
constexpr int kRailDividerInsetX = 9;
constexpr int kRailDividerInsetY = 6;

// Indexed by the enum's value, so the rows must stand in the order of DesktopWorkPanel, and a new
// panel needs its row here. Titles are pointers to member functions rather than texts, which lets
// the table be constexpr and the language be chosen at the call. The names end up in object names
// such as "desktop-rail-world" and "desktop-work-panel-world", so renaming one changes both.
constexpr std::array<DesktopWorkPanelInfo, 10> kDesktopWorkPanels{{
    {"chapterAnalysis", &l10n::AppLocalizations::desktopPanelChapterAnalysis,
     appearance::AppIconRole::insights, false},
    {"bookAnalysis", &l10n::AppLocalizations::desktopPanelBookAnalysis, appearance::AppIconRole::queryStats,
     false},
    {"aiWorkbench", &l10n::AppLocalizations::desktopPanelAiWorkbench, appearance::AppIconRole::autoAwesome,
     false},
    {"characters", &l10n::AppLocalizations::desktopPanelCharacters, appearance::AppIconRole::peopleAlt,
     false},
    {"relations", &l10n::AppLocalizations::desktopPanelRelations, appearance::AppIconRole::hub, true},
    {"outline", &l10n::AppLocalizations::desktopPanelOutline, appearance::AppIconRole::accountTree, true},
    {"world", &l10n::AppLocalizations::desktopPanelWorld, appearance::AppIconRole::globe, true},
    {"foreshadowing", &l10n::AppLocalizations::desktopPanelForeshadowing, appearance::AppIconRole::flag,
     false},
    {"editorSettings", &l10n::AppLocalizations::desktopPanelEditorSettings, appearance::AppIconRole::tune,
     false},
    {"generalSettings", &l10n::AppLocalizations::desktopPanelGeneralSettings,
     appearance::AppIconRole::bookmarks, false},
}};

// A 1-pixel line across the rail, inset on every side.
class WorkRailDivider final : public QWidget {
public:
    // 6 + 1 + 6 = 13 pixels high, with the line itself at y = 6.
    explicit WorkRailDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1 + 2 * kRailDividerInsetY); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(kRailDividerInsetX, kRailDividerInsetY, width() - 2 * kRailDividerInsetX, 1),
                                cards::cardTheme().scheme().outlineVariant);
    }
};

}  // namespace

const DesktopWorkPanelInfo& desktopWorkPanelInfo(DesktopWorkPanel panel) {
    // at throws for a value without a row instead of reading past the table.
    return kDesktopWorkPanels.at(static_cast<std::size_t>(panel));
}

QString desktopWorkPanelTitle(DesktopWorkPanel panel) {
    // The member access binds before .*, so the row's title pointer is fetched first and then
    // called on the current localizations. The outer parentheses are needed for that call.
    return (l10n::AppLocalizations::of().*desktopWorkPanelInfo(panel).title)();
}

QString desktopWorkPanelKey(DesktopWorkPanel panel) {
    return QStringLiteral("desktop-work-panel-") + QLatin1StringView(desktopWorkPanelInfo(panel).name);
}

DesktopRailButton::DesktopRailButton(DesktopRailEntry entry, const QString& label,
                                     appearance::AppIconRole icon, QWidget* parent)
    : QAbstractButton(parent), entry_(entry), icon_(icon) {
    setLabel(label);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kRailButtonSide, kRailButtonSide);
    // Makes Qt repaint the button when the pointer enters or leaves, which the hover fill in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
}

void DesktopRailButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

// The button paints only its icon, so the tooltip and the accessible name are the only places its
// label appears.
void DesktopRailButton::setLabel(const QString& label) {
    setToolTip(label);
    setAccessibleName(label);
}

QSize DesktopRailButton::sizeHint() const { return {kRailButtonSide, kRailButtonSide}; }

void DesktopRailButton::mousePressEvent(QMouseEvent* event) {
    // The frame anchors menus at the press, and the action runs only on release.
    if (onPointerDown_) onPointerDown_(event->globalPosition().toPoint());
    QAbstractButton::mousePressEvent(event);
}

void DesktopRailButton::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Selection wins over hover and press, so a selected button looks the same under the pointer.
    if (selected_) {
        painter.setBrush(appearance::withAlpha(scheme.primaryContainer, 0.5));
        painter.drawRoundedRect(QRectF(rect()), kRailButtonRadius, kRailButtonRadius);
    } else if (isEnabled() && (underMouse() || isDown())) {
        painter.setBrush(appearance::withAlpha(scheme.onSurface, isDown() ? 0.10 : 0.06));
        painter.drawRoundedRect(QRectF(rect()), kRailButtonRadius, kRailButtonRadius);
    }
    QColor colour = selected_ ? scheme.primary : scheme.onSurfaceVariant;
    // Being disabled overrides the selected icon colour, though the selected background stays.
    if (!isEnabled()) colour = appearance::withAlpha(scheme.onSurface, 0.38);
    // Centres the icon in whole pixels: (36 - 19) / 2 is 8, which leaves 8 pixels on the left and
    // top and 9 on the right and bottom.
    const QRect box((width() - kRailButtonIconSide) / 2, (height() - kRailButtonIconSide) / 2, kRailButtonIconSide,
                    kRailButtonIconSide);
    appearance::AppIcon::icon(icon_, colour, kRailButtonIconSide).paint(&painter, box);
}

DesktopWorkRightRail::DesktopWorkRightRail(DesktopWorkRightRailInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("desktop-work-right-rail"));
    setFixedWidth(kWidth);
    // The layout has to be installed before the first button is added, because addButton fetches
    // it through layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 10);
    column->setSpacing(0);

    for (const DesktopWorkPanel panel :
         {DesktopWorkPanel::chapterAnalysis, DesktopWorkPanel::bookAnalysis, DesktopWorkPanel::aiWorkbench}) {
        addPanelButton(panel);
    }
    column->addWidget(new WorkRailDivider(this));
    for (const DesktopWorkPanel panel : {DesktopWorkPanel::characters, DesktopWorkPanel::relations,
                                         DesktopWorkPanel::outline, DesktopWorkPanel::world,
                                         DesktopWorkPanel::foreshadowing}) {
        addPanelButton(panel);
    }
    auto* cover =
        new DesktopRailButton(DesktopRailCommand::cover, l10n::textOf(QStringLiteral("i18nCoverSourceTitle")),
                              appearance::AppIconRole::book, this);
    cover->setObjectName(QStringLiteral("desktop-cover-source-picker"));
    addButton(cover);
    // Takes the free height, so the buttons above stay at the top and those below move to the
    // bottom.
    column->addStretch(1);
    column->addWidget(new WorkRailDivider(this));
    auto* annotations = new DesktopRailButton(DesktopRailCommand::annotations,
                                              l10n::AppLocalizations::of().writerAnnotations(),
                                              appearance::AppIconRole::editNote, this);
    annotations->setObjectName(QStringLiteral("desktop-rail-annotations"));
    addButton(annotations);
    auto* search = new DesktopRailButton(DesktopRailCommand::search, l10n::AppLocalizations::of().writerSearch(),
                                         appearance::AppIconRole::search, this);
    search->setObjectName(QStringLiteral("desktop-rail-search"));
    addButton(search);
    addPanelButton(DesktopWorkPanel::editorSettings);
    addPanelButton(DesktopWorkPanel::generalSettings);
    // Created without a label because refreshStates sets one that depends on whether a chapter is
    // open.
    auto* more = new DesktopRailButton(DesktopRailCommand::more, QString(),
                                       appearance::AppIconRole::moreHorizontal, this);
    more->setObjectName(inputs_.moreKey);
    addButton(more);
    // Comes last, since it needs the buttons it looks up to be in buttons_ already.
    refreshStates();
}

void DesktopWorkRightRail::addButton(DesktopRailButton* button) {
    // The cast holds because the constructor installs a QVBoxLayout as the rail's layout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addSpacing(kRailButtonGap);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addSpacing(kRailButtonGap);
    buttons_.append(button);
    const DesktopRailEntry entry = button->entry();
    // The callback is read from inputs_ at the click and may be empty. A click made with the
    // keyboard arrives here without a pointer-down before it, so a handler must not count on a
    // fresh position.
    connect(button, &QAbstractButton::clicked, this, [this, entry] {
        if (inputs_.onPressed) inputs_.onPressed(entry);
    });
    // Only commands report the pointer position; panel buttons skip this. The command is copied
    // into the handler, since the pointer refers to the local entry, which is gone after this
    // method returns.
    if (const auto* command = std::get_if<DesktopRailCommand>(&entry)) {
        button->setOnPointerDown([this, command = *command](QPoint global) {
            if (inputs_.onPointerDown) inputs_.onPointerDown(command, global);
        });
    }
}

void DesktopWorkRightRail::addPanelButton(DesktopWorkPanel panel) {
    auto* button =
        new DesktopRailButton(panel, desktopWorkPanelTitle(panel), desktopWorkPanelInfo(panel).icon, this);
    button->setObjectName(QStringLiteral("desktop-rail-") + QLatin1StringView(desktopWorkPanelInfo(panel).name));
    addButton(button);
}

// An unchanged value returns early. Closing the chapter does not clear activePanel, so an active
// chapterAnalysis button stays selected while disabled.
void DesktopWorkRightRail::setHasChapter(bool hasChapter) {
    if (inputs_.hasChapter == hasChapter) return;
    inputs_.hasChapter = hasChapter;
    refreshStates();
}

void DesktopWorkRightRail::setActivePanel(std::optional<DesktopWorkPanel> panel) {
    if (inputs_.activePanel == panel) return;
    inputs_.activePanel = panel;
    refreshStates();
}

DesktopRailButton* DesktopWorkRightRail::buttonFor(DesktopRailEntry entry) const {
    for (DesktopRailButton* button : buttons_) {
        // Entries are equal only if they hold the same kind and the same value, so a panel never
        // matches a command that has the same number. An entry without a button gives null.
        if (button->entry() == entry) return button;
    }
    return nullptr;
}

void DesktopWorkRightRail::refreshStates() {
    for (DesktopRailButton* button : buttons_) {
        const DesktopRailEntry entry = button->entry();
        const auto* panel = std::get_if<DesktopWorkPanel>(&entry);
        // An empty activePanel equals no panel, so nothing is selected then. Command buttons are
        // never shown as selected.
        button->setSelected(panel != nullptr && inputs_.activePanel == *panel);
    }
    // These four need an open chapter; the other buttons, cover among them, stay usable without
    // one. The lookups are not checked for null, so removing one of these buttons from the
    // constructor means removing its line here too.
    buttonFor(DesktopWorkPanel::chapterAnalysis)->setEnabled(inputs_.hasChapter);
    buttonFor(DesktopRailCommand::annotations)->setEnabled(inputs_.hasChapter);
    buttonFor(DesktopRailCommand::search)->setEnabled(inputs_.hasChapter);
    DesktopRailButton* more = buttonFor(DesktopRailCommand::more);
    more->setEnabled(inputs_.hasChapter);
    // Sets the label on each refresh, so the tooltip tells why the button is disabled while no
    // chapter is open.
    more->setLabel(inputs_.hasChapter ? l10n::AppLocalizations::of().desktopRailMore()
                                      : l10n::AppLocalizations::of().desktopRailMoreNeedsChapter());
}

void DesktopWorkRightRail::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.fillRect(rect(), scheme.surfaceContainerLow);
    // Lines go over the background along the top, bottom and left edges; the right edge has none.
    painter.fillRect(QRect(0, 0, width(), 1), scheme.outlineVariant);
    painter.fillRect(QRect(0, height() - 1, width(), 1), scheme.outlineVariant);
    painter.fillRect(QRect(0, 0, 1, height()), scheme.outlineVariant);
}

}  // namespace quillory::desktop

#include "moc_desktop_work_rail.cpp"
