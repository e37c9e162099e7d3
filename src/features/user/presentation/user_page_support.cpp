#include "features/user/presentation/user_page_support.h"

#include "features/user/application/user_session_notifier.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "shared/controls/control_glyphs.h"
#include "shell/app_confirm_dialog.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quillory::user {
namespace {

void paintUserGlyph(UserPageGlyph glyph, QPainter& painter) {
    switch (glyph) {
        case UserPageGlyph::Link:
            painter.drawRoundedRect(QRectF(2, 8, 10, 8), 4, 4);
            painter.drawRoundedRect(QRectF(12, 8, 10, 8), 4, 4);
            painter.drawLine(QPointF(8, 12), QPointF(16, 12));
            break;
        case UserPageGlyph::DeleteForever:
            painter.drawLine(QPointF(4, 6), QPointF(20, 6));
            painter.drawLine(QPointF(9, 6), QPointF(10, 3));
            painter.drawLine(QPointF(15, 6), QPointF(14, 3));
            painter.drawRoundedRect(QRectF(6, 6, 12, 15), 2, 2);
            painter.drawLine(QPointF(9.5, 11), QPointF(14.5, 16));
            painter.drawLine(QPointF(14.5, 11), QPointF(9.5, 16));
            break;
        case UserPageGlyph::Chevron:
            painter.drawPolyline(QPolygonF{{9, 6}, {15, 12}, {9, 18}});
            break;
        case UserPageGlyph::Apartment:
            painter.drawRect(QRectF(4, 3, 10, 18));
            painter.drawRect(QRectF(14, 9, 6, 12));
            for (const double y : {7.0, 11.0, 15.0}) {
                painter.drawPoint(QPointF(7.5, y));
                painter.drawPoint(QPointF(10.5, y));
            }
            break;
        case UserPageGlyph::Grid:
            for (const double x : {4.0, 13.0}) {
                for (const double y : {4.0, 13.0}) painter.drawRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
            }
            break;
        case UserPageGlyph::Camera:
            painter.drawRoundedRect(QRectF(3, 7, 18, 13), 2.5, 2.5);
            painter.drawPolyline(QPolygonF{{8, 7}, {9.5, 4}, {14.5, 4}, {16, 7}});
            painter.drawEllipse(QPointF(12, 13.5), 3.5, 3.5);
            break;
        case UserPageGlyph::Badge:
            painter.drawRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
            painter.drawRect(QRectF(10, 3, 4, 4));
            painter.drawEllipse(QPointF(8.5, 12.5), 2, 2);
            painter.drawLine(QPointF(13, 11), QPointF(18, 11));
            painter.drawLine(QPointF(13, 15), QPointF(17, 15));
            break;
        case UserPageGlyph::Copy:
            painter.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
            painter.drawPolyline(QPolygonF{{16, 8}, {16, 4}, {4, 4}, {4, 17}, {8, 17}});
            break;
        case UserPageGlyph::ManageAccounts:
            painter.drawEllipse(QPointF(10, 8), 4, 4);
            painter.drawPolyline(QPolygonF{{3, 20}, {3, 18}, {6, 15}, {13, 15}});
            painter.drawEllipse(QPointF(17.5, 17.5), 2.5, 2.5);
            break;
        case UserPageGlyph::Photo:
            painter.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
            painter.drawPolyline(QPolygonF{{3, 17}, {9, 11}, {13, 15}, {16, 12}, {21, 17}});
            painter.drawEllipse(QPointF(15.5, 8.5), 1.5, 1.5);
            break;
        case UserPageGlyph::BrokenImage:
            painter.drawPolyline(
                QPolygonF{{3, 12}, {3, 4}, {21, 4}, {21, 11}, {17, 14}, {13, 10}, {9, 14}, {3, 12}});
            painter.drawPolyline(QPolygonF{{3, 16}, {3, 20}, {21, 20}, {21, 15}});
            break;
        case UserPageGlyph::AddPhoto:
            painter.drawPolyline(QPolygonF{{14, 4}, {3, 4}, {3, 20}, {19, 20}, {19, 11}});
            painter.drawPolyline(QPolygonF{{3, 17}, {8, 12}, {11, 15}, {14, 12}, {19, 17}});
            painter.drawLine(QPointF(19, 2), QPointF(19, 8));
            painter.drawLine(QPointF(16, 5), QPointF(22, 5));
            break;
        case UserPageGlyph::Share:
            painter.drawEllipse(QPointF(18, 5), 2.5, 2.5);
            painter.drawEllipse(QPointF(6, 12), 2.5, 2.5);
            painter.drawEllipse(QPointF(18, 19), 2.5, 2.5);
            painter.drawLine(QPointF(8.2, 10.8), QPointF(15.8, 6.2));
            painter.drawLine(QPointF(8.2, 13.2), QPointF(15.8, 17.8));
            break;
    }
}

}  // namespace

bool userPageTextsChinese() {
    const l10n::LocalizationScope* scope = l10n::LocalizationScope::installed();
    return scope != nullptr && scope->currentLocale().startsWith(u"zh");
}

QString userPageText(const char* chinese, const char* english) {
    return QString::fromUtf8(userPageTextsChinese() ? chinese : english);
}

bool userSessionBusy(const UserSessionNotifier* session) {
    return session != nullptr && session->state().status == UserSessionStatus::busy;
}

QCoro::Task<bool> confirmUserAction(QWidget* anchor, UserConfirmation confirmation) {
    QCoro::Task<bool> asking =
        app::confirmAppAction(anchor, {.contentKey = confirmation.name,
                                       .title = std::move(confirmation.title),
                                       .body = std::move(confirmation.body),
                                       .cancelText = l10n::textOf(QStringLiteral("cancel")),
                                       .confirmText = std::move(confirmation.confirmText),
                                       .bodyName = confirmation.name + QStringLiteral("-body"),
                                       .cancelName = confirmation.name + QStringLiteral("-cancel"),
                                       .confirmName = confirmation.name + QStringLiteral("-confirm"),
                                       .destructive = true});
    co_return co_await asking;
}

QIcon userPageGlyph(UserPageGlyph glyph, const QColor& colour, int side) {
    return controls::strokedGlyphIcon(colour, side,
                                      [glyph](QPainter& painter) { paintUserGlyph(glyph, painter); });
}

UserPageGlyph userPageGlyphNamed(const QString& name) {
    if (name.startsWith(u"apartment")) return UserPageGlyph::Apartment;
    if (name.startsWith(u"badge")) return UserPageGlyph::Badge;
    if (name.startsWith(u"link")) return UserPageGlyph::Link;
    return UserPageGlyph::Chevron;
}

UserPageCard::UserPageCard(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setProperty("appRole", QStringLiteral("card"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(8);
}

}  // namespace quillory::user

#include "moc_user_page_support.cpp"
