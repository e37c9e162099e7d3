/*
 * Asks the user to pick one sign-in method from a sheet and gives the choice back as a short id.
 * The rows come from a fixed table, so a row's text, icon and answer stay together in one entry. A
 * click closes the panel with the entry's id as a variant, which resumes the waiting coroutine in
 * show(), where the variant becomes a string again. Any other way of closing ends as an empty
 * optional, so callers handle one "no choice" case.
 */
#include "features/user/presentation/legacy_method_sheet.h"

#include "features/user/presentation/user_tap_target.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_sheet.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace quillory::user {
namespace {

constexpr double kLegacyMethodSheetMaxWidth = 480;
constexpr int kLegacyMethodRowHeight = 52;
constexpr int kLegacyMethodIconSide = 22;

// One row of the sheet. The id is both the answer handed to the caller and the end of the row's
// object name, while labelKey is looked up as localized text when the row is built.
struct LegacyMethodEntry {
    const char* id;
    const char* labelKey;
    appearance::AppIconRole icon;
};

// The same order on every platform.
const LegacyMethodEntry kLegacyMethodEntries[] = {
    {"email", "migrationLegacyMethodPassword", appearance::AppIconRole::password},
    {"wechat", "migrationLegacyMethodWechat", appearance::AppIconRole::chatBubble},
    {"qq", "migrationLegacyMethodQq", appearance::AppIconRole::forum},
};

// Draws the icon at the parent's device pixel ratio, so it stays sharp on a scaled screen while
// its layout size remains 22 by 22.
QLabel* legacyMethodIcon(const QIcon& icon, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(kLegacyMethodIconSide, kLegacyMethodIconSide);
    label->setPixmap(icon.pixmap(QSize(kLegacyMethodIconSide, kLegacyMethodIconSide), parent->devicePixelRatioF()));
    // The label covers part of a clickable row. Letting mouse events through means a click on the
    // icon still reaches the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A rounded row: the icon in the primary colour, the label and a chevron.
class LegacyMethodRow final : public UserTapTarget {
public:
    // The localized label goes to the base class first and is read back through text() for the
    // visible label, so the two can't differ.
    LegacyMethodRow(const LegacyMethodEntry& entry, QWidget* parent)
        : UserTapTarget(l10n::textOf(QLatin1String(entry.labelKey)), parent) {
        setObjectName(QStringLiteral("legacy-method-") + QLatin1String(entry.id));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(kLegacyMethodRowHeight);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 0, 10, 0);
        row->setSpacing(14);
        row->addWidget(legacyMethodIcon(
            appearance::AppIcon::icon(entry.icon, scheme.primary, kLegacyMethodIconSide), this));
        auto* label = new QLabel(text(), this);
        label->setProperty("appText", QStringLiteral("bodyMedium"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The stretch of 1 gives the label all spare width, which keeps the chevron at the right
        // edge.
        row->addWidget(label, 1);
        row->addWidget(
            legacyMethodIcon(appearance::AppIcon::icon(appearance::AppIconRole::chevronRight,
                                                       scheme.onSurfaceVariant, kLegacyMethodIconSide),
                             this));
    }

protected:
    // Paints the background only; the icon, label and chevron are child widgets drawn on top of
    // it.
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pressed is tested before highlighted, so a row that is both gets 0.12 and not 0.08. A
        // resting row keeps a faint 0.04.
        const double tint = isDown() ? 0.12 : (isHighlighted() ? 0.08 : 0.04);
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(scheme.onSurface, tint));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

}  // namespace

namespace LegacyMethodSheet {

QCoro::Task<std::optional<QString>> show(QWidget* anchor) {
    const QPointer<QWidget> guard(anchor);
    // A null anchor answers none before any sheet is built.
    if (guard.isNull()) co_return std::nullopt;
    app::AppSheetConfig config;
    config.title = l10n::textOf(QStringLiteral("migrationLegacyMethodSheetTitle"));
    config.maxWidth = kLegacyMethodSheetMaxWidth;
    config.showDragHandle = true;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentKey = QStringLiteral("legacyMethodSheet");
    const app::AppPanelContent content = [](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        auto* list = new QWidget();
        list->setObjectName(QStringLiteral("legacy-method-list"));
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 12);
        column->setSpacing(8);
        // Each table entry becomes a row, so another method needs a new entry here and a caller
        // that knows its id.
        for (const LegacyMethodEntry& entry : kLegacyMethodEntries) {
            auto* row = new LegacyMethodRow(entry, list);
            const QString id = QLatin1String(entry.id);
            // The list is the connection's context, so the handler is dropped with it. The id is
            // captured by value because the loop variable is gone by the time of the click.
            QObject::connect(row, &QAbstractButton::clicked, list, [handle, id] { handle->close(QVariant(id)); });
            column->addWidget(row);
        }
        auto* cancel = new QPushButton(l10n::textOf(QStringLiteral("cancel")), list);
        cancel->setObjectName(QStringLiteral("legacy-method-cancel"));
        cancel->setFlat(true);
        cancel->setCursor(Qt::PointingHandCursor);
        QObject::connect(cancel, &QPushButton::clicked, list, [handle] { handle->close(); });
        column->addWidget(cancel, 0, Qt::AlignHCenter);
        return list;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::show(app::AppSurfaceContext::of(guard.data()), std::move(config), content);
    const std::optional<QVariant> answer = co_await shown;
    // Only a string counts as a choice. A missing answer or a variant of another type, such as an
    // empty one, gives none.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace LegacyMethodSheet

}  // namespace quillory::user
