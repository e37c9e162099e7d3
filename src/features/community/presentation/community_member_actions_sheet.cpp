/*
 * Builds the sheet of member actions and turns the row that was pressed back into an action. Each
 * row closes the panel with its action's number wrapped in a QVariant, and the coroutine that
 * opened the sheet reads that number after its wait. Nothing is carried out here; the caller
 * receives the choice and acts on it. The icon, the key and the label each come from their own
 * switch, so a new action needs an entry in all three.
 */
#include "features/community/presentation/community_member_actions_sheet.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/cards/card_theme.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

// There is no default case, which lets a compiler point out an action left without an icon. The
// return after the switch only serves a value outside the enumeration.
appearance::AppIconRole memberActionIcon(CommunityMemberMenuAction action) {
    using enum CommunityMemberMenuAction;
    switch (action) {
        case message:
            return appearance::AppIconRole::chatBubble;
        case makeEditor:
            return appearance::AppIconRole::shield;
        case makeMember:
            return appearance::AppIconRole::person;
        case transferPrimaryOwner:
            return appearance::AppIconRole::swapHorizontal;
        case mute:
            return appearance::AppIconRole::volumeOff;
        case unmute:
            return appearance::AppIconRole::volume;
        case remove:
            return appearance::AppIconRole::personRemove;
    }
    return appearance::AppIconRole::more;
}

// These keys end up in the rows' object names, for example "community-member-action-make-editor",
// so changing one changes the name by which a row can be found.
const char* memberActionKey(CommunityMemberMenuAction action) {
    using enum CommunityMemberMenuAction;
    switch (action) {
        case message:
            return "message";
        case makeEditor:
            return "make-editor";
        case makeMember:
            return "make-member";
        case transferPrimaryOwner:
            return "transfer";
        case mute:
            return "mute";
        case unmute:
            return "unmute";
        case remove:
            return "remove";
    }
    return "";
}

// A flat row: the icon, the label and, when given, the muted second line.
QPushButton* memberActionRow(CommunityMemberMenuAction action) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // Only the removal is drawn as dangerous; the transfer keeps the normal colour and explains
    // itself with a second line instead.
    const bool danger = action == CommunityMemberMenuAction::remove;
    const QColor colour = danger ? scheme.error : scheme.onSurface;
    auto* row = new QPushButton;
    row->setObjectName(QStringLiteral("community-member-action-") + QLatin1String(memberActionKey(action)));
    row->setFlat(true);
    // The button has no text of its own, since its words sit in child labels, so a screen reader
    // needs the name set here.
    row->setAccessibleName(communityMemberActionLabel(action));
    row->setMinimumHeight(48);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(14);
    auto* icon = new QLabel;
    icon->setPixmap(
        appearance::AppIcon::pixmap(memberActionIcon(action), 22, colour, row->devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new QLabel;
    QFont font = label->font();
    font.setPixelSize(15);
    label->setFont(font);
    if (danger) {
        // The theme's style sheet colours labels; the colour rides in the text.
        label->setTextFormat(Qt::RichText);
        // Rich text would interpret markup characters in the label, so it is escaped before it
        // goes into the span. The other branch uses plain text and needs no escaping.
        label->setText(QStringLiteral("<span style=\"color:%1\">%2</span>")
                           .arg(colour.name(), communityMemberActionLabel(action).toHtmlEscaped()));
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(communityMemberActionLabel(action));
    }
    texts->addWidget(label);
    if (action == CommunityMemberMenuAction::transferPrimaryOwner) {
        auto* second = new QLabel(l10n::AppLocalizations::of().communityMembersTransferPrimaryOwnerHint());
        second->setTextFormat(Qt::PlainText);
        second->setProperty("appText", QStringLiteral("bodySmall"));
        texts->addWidget(second);
    }
    line->addLayout(texts, 1);
    // The labels cover much of the button, so they let the mouse through and the row itself
    // receives the press. This has to come after addLayout(): until then the labels in the inner
    // column have no parent, and findChildren() would miss them.
    for (QLabel* child : row->findChildren<QLabel*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

}  // namespace

// The two role changes are labelled with the bare name of the role they lead to, not with a verb.
// The same text is used for the row's visible label and its accessible name.
QString communityMemberActionLabel(CommunityMemberMenuAction action) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    using enum CommunityMemberMenuAction;
    switch (action) {
        case message:
            return texts.communityMembersMessageAction();
        case makeEditor:
            return texts.communityRoleEditor();
        case makeMember:
            return texts.communityRoleMember();
        case transferPrimaryOwner:
            return texts.communityMembersTransferPrimaryOwnerAction();
        case mute:
            return texts.communityMembersMuteAction();
        case unmute:
            return texts.communityMembersUnmuteAction();
        case remove:
            return texts.communityMembersRemoveAction();
    }
    return {};
}

// Completes when the sheet closes. The list of actions is shown in the order given, without
// filtering, so the caller decides what the member's access allows.
QCoro::Task<std::optional<CommunityMemberMenuAction>> showCommunityMemberActionsSheet(
    QWidget* anchor, QString title, std::vector<CommunityMemberMenuAction> actions) {
    app::AppSheetConfig config;
    config.title = title;
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.isDismissible = true;
    config.contentTopPadding = 12;
    config.contentKey = QStringLiteral("community-member-actions-sheet");
    // The actions are captured by copy, so the builder does not depend on the lifetime of the
    // parameter.
    const app::AppPanelContent content = [actions](app::AppPanel& panel) -> QWidget* {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("community-member-actions-sheet"));
        // Lets the body follow the width of the scroll area, while a list taller than the sheet
        // scrolls.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(2);
        for (const CommunityMemberMenuAction action : actions) {
            QPushButton* row = memberActionRow(action);
            app::AppPanel* handle = &panel;
            // The row is the context object of the connection, so the handler goes away together
            // with it.
            QObject::connect(row, &QPushButton::clicked, row,
                             [handle, action] { handle->close(QVariant(int(action))); });
            column->addWidget(row);
        }
        // Takes up spare height below the rows, which would otherwise be spread out between them.
        column->addStretch(1);
        scroll->setWidget(body);
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(anchor), std::move(config), content);
    const std::optional<QVariant> chosen = co_await showing;
    // Validity is tested rather than the number, because an action whose number is 0 is still a
    // real choice. A sheet closed without a result gives none.
    if (!chosen || !chosen->isValid()) co_return std::nullopt;
    co_return CommunityMemberMenuAction(chosen->toInt());
}

}  // namespace quillory::community
