/*
 * Builds the menu as nested widgets: the tags are sorted into groups, each group becomes a card,
 * and each tag in it a chip. All of it is made once in the constructor, so other tags or another
 * language need a new menu. A click goes from the chip straight to the onPicked callback; the menu
 * itself neither edits text nor closes. Chips, badges and cards paint their own rounded shapes in
 * palette colours.
 */
#include "features/editor/presentation/novel_toolbar/novel_scene_insert_menu.h"

#include "features/editor/presentation/novel_toolbar/novel_toolbar_menu_panel.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_text.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillory::editor {
namespace {

constexpr int kSceneMenuIconSide = 20;
constexpr int kSceneMenuChipSpacing = 8;
constexpr double kSceneMenuCardRadius = 16;

enum class NovelSceneGroupIcon { Sparkle, Clock };

struct NovelSceneGroup {
    QString title;
    QString hint;
    NovelSceneGroupIcon icon;
    QStringList tags;
};

// Gives the groups in display order: the chapter's tags, left out when there are none so that no
// empty card appears, then the time presets. Two scene tags and "en" give a group of 2 and a group
// of 12. Titles and hints come from l10n; languageCode picks only the presets.
std::vector<NovelSceneGroup> novelSceneGroups(const QStringList& sceneTags, const QString& languageCode) {
    std::vector<NovelSceneGroup> groups;
    if (!sceneTags.isEmpty()) {
        groups.push_back({l10n::textOf(QStringLiteral("i18nSceneTemporary")),
                          l10n::textOf(QStringLiteral("i18nSceneTemporaryHint")), NovelSceneGroupIcon::Sparkle,
                          sceneTags});
    }
    groups.push_back({l10n::textOf(QStringLiteral("i18nSceneTime")), l10n::textOf(QStringLiteral("i18nSceneTimeHint")),
                      NovelSceneGroupIcon::Clock, NovelSceneInsertMenu::timePresetsForLanguage(languageCode)});
    return groups;
}

QIcon novelSceneGroupIcon(NovelSceneGroupIcon icon, const QColor& colour) {
    const appearance::AppIconRole role = icon == NovelSceneGroupIcon::Sparkle
                                             ? appearance::AppIconRole::autoAwesome
                                             : appearance::AppIconRole::schedule;
    return appearance::AppIcon::icon(role, colour, kSceneMenuIconSide);
}

// A pill showing "#" and its tag.
class NovelSceneTagChip : public QAbstractButton {
public:
    NovelSceneTagChip(const QString& tag, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("novelSceneTagChip"));
        setProperty("sceneTag", tag);
        setText(QLatin1Char('#') + tag);
        setFont(panels::panelFont(font(), 14, 500));
        setCursor(Qt::PointingHandCursor);
        // Without focus, a tapped chip leaves the keyboard focus where it was, for instance in the
        // text being edited.
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint the chip when the pointer enters or leaves, which the hover tint in
        // paintEvent depends on.
        setAttribute(Qt::WA_Hover);
    }

    // A text 40 wide and 17 high gives a pill of 64 by 29: the padding on both sides, and 6 above
    // and below.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2 * kPadding, metrics.height() + 12};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = palette().color(QPalette::Highlight);
        // Pressed is tested before hovered, because a pressed chip normally has the pointer over
        // it too and would otherwise show the weaker tint.
        const double fill = isDown() ? 0.20 : underMouse() ? 0.14 : 0.08;
        // The outline is 1 wide and centred on its path, so half a pixel of inset keeps it inside
        // the widget. A 64 by 29 chip gives a 63 by 28 box with corner radius 14, which makes the
        // ends half circles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(appearance::withAlpha(accent, 0.28), 1));
        painter.setBrush(appearance::withAlpha(accent, fill));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static constexpr int kPadding = 12;
};

// The number of tags in a group, on a small tinted pill.
class NovelSceneCountBadge : public QLabel {
public:
    NovelSceneCountBadge(int count, QWidget* parent) : QLabel(QString::number(count), parent) {
        setObjectName(QStringLiteral("novelSceneGroupCount"));
        setAlignment(Qt::AlignCenter);
        setFont(panels::panelFont(font(), 12, 600));
        setContentsMargins(8, 2, 8, 2);
        QPalette colours = palette();
        // QLabel draws its text in the WindowText role, so the accent colour is copied there.
        colours.setColor(QPalette::WindowText, colours.color(QPalette::Highlight));
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // This painter must be destroyed before QLabel::paintEvent opens its own, as a widget
            // can have only one active painter; hence the inner block. The pill goes first so that
            // the number lands on top of it.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(appearance::withAlpha(palette().color(QPalette::Highlight), 0.12));
            painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        QLabel::paintEvent(event);
    }
};

// One group: icon, title over hint and the count, then its chips in rows.
class NovelSceneGroupCard : public QWidget {
public:
    NovelSceneGroupCard(const NovelSceneGroup& group, const std::function<void(const QString&)>& onPicked,
                        QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("novelSceneGroupCard"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 14);
        column->setSpacing(12);

        auto* header = new QHBoxLayout;
        header->setSpacing(10);
        auto* icon = new QLabel(this);
        icon->setPixmap(novelSceneGroupIcon(group.icon, palette().color(QPalette::Highlight))
                            .pixmap(QSize(kSceneMenuIconSide, kSceneMenuIconSide)));
        // Icon and badge are held at the top, so they stay beside the title when the hint wraps;
        // the texts take the remaining width.
        header->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* title = panels::panelLabel(group.title, panels::kSmallTitlePixelSize, 600,
                                           palette().color(QPalette::Text), this);
        title->setObjectName(QStringLiteral("novelSceneGroupTitle"));
        QLabel* hint = panels::panelLabel(group.hint, 12, 400, palette().color(QPalette::PlaceholderText), this);
        hint->setObjectName(QStringLiteral("novelSceneGroupHint"));
        hint->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(hint);
        header->addLayout(texts, 1);
        header->addWidget(new NovelSceneCountBadge(static_cast<int>(group.tags.size()), this), 0, Qt::AlignTop);
        column->addLayout(header);

        auto* chips = new controls::FlowLayout(kSceneMenuChipSpacing);
        for (const QString& tag : group.tags) {
            auto* chip = new NovelSceneTagChip(tag, this);
            // The lambda keeps its own copies of the callback and the tag, since both references
            // end before a click can come. The tag is passed bare, without the "#" the chip shows.
            QObject::connect(chip, &QAbstractButton::clicked, chip, [onPicked, tag] { onPicked(tag); });
            chips->addWidget(chip);
        }
        column->addLayout(chips);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(palette().color(QPalette::AlternateBase));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSceneMenuCardRadius,
                                kSceneMenuCardRadius);
    }
};

}  // namespace

NovelSceneInsertMenu::NovelSceneInsertMenu(QStringList sceneTags, std::function<void(const QString& tag)> onPicked,
                                           QString languageCode, QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    for (const NovelSceneGroup& group : novelSceneGroups(sceneTags, languageCode)) {
        cards->addWidget(new NovelSceneGroupCard(group, onPicked, content));
    }
    // Spare height goes below the last card instead of stretching the cards.
    cards->addStretch(1);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    panel_ = new NovelToolbarMenuPanel(content, QMargins(12, 12, 12, 12), true, scrollKey(), this);
    frame->addWidget(panel_);
}

// The match is exact: "zh" gives the Chinese list, while "zh-TW" or "ja" gives the English one.
// List order is chip order, and the picked string itself reaches onPicked, so editing an entry
// changes what gets inserted.
QStringList NovelSceneInsertMenu::timePresetsForLanguage(const QString& languageCode) {
    if (languageCode == QStringLiteral("zh")) {
        return {QStringLiteral("凌晨"), QStringLiteral("清晨"), QStringLiteral("早晨"), QStringLiteral("上午"),
                QStringLiteral("正午"), QStringLiteral("午后"), QStringLiteral("傍晚"), QStringLiteral("入夜"),
                QStringLiteral("深夜"), QStringLiteral("片刻后"), QStringLiteral("一炷香后"), QStringLiteral("次日")};
    }
    return {QStringLiteral("Before dawn"), QStringLiteral("At daybreak"),   QStringLiteral("Morning"),
            QStringLiteral("Late morning"), QStringLiteral("Noon"),         QStringLiteral("Afternoon"),
            QStringLiteral("Evening"),      QStringLiteral("Nightfall"),    QStringLiteral("Late night"),
            QStringLiteral("Moments later"), QStringLiteral("A while later"), QStringLiteral("The next day")};
}

}  // namespace quillory::editor

#include "moc_novel_scene_insert_menu.cpp"
