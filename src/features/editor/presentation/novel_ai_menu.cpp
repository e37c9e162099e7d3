/*
 * Feeds one fixed table of AI writing actions into two entry points, a widget of cards and a list
 * of slash menu entries, which both end in the runAction coroutine. That coroutine captures text
 * anchors, builds an apply plan, waits for the panel and then writes the accepted text with
 * whichever plan is current by then. The context travels by value, and the menu and the editor
 * state are held through QPointer, because either may be destroyed while a coroutine is suspended.
 * The slash path also holds the editor's keep-focus from the choice of an entry until a frame
 * after the action ends.
 */
#include "features/editor/presentation/novel_ai_menu.h"

#include "core/spawn_logged.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_menu_panel.h"
#include "l10n/localized_text.h"
#include "platform/editor/editor_state.h"
#include "shared/appearance/app_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory::editor {
namespace {

using ai::AiFunctionType;
using ai::AiPanelInputScope;

constexpr int kAiCardIconSide = 22;
// The slash menu uses fixed colours, while the cards take theirs from the widget palette.
const QColor kAiSlashHighlightColour(0x1e, 0x6f, 0xe8);
const QColor kAiSlashIconColour(0x44, 0x44, 0x44);

appearance::AppIconRole aiIconRole(AiFunctionType action) {
    using appearance::AppIconRole;
    switch (action) {
        case AiFunctionType::nextHint:
            return AppIconRole::lightbulb;
        case AiFunctionType::continueWriting:
            return AppIconRole::playArrow;
        case AiFunctionType::polish:
            return AppIconRole::autoFix;
        case AiFunctionType::expand:
            return AppIconRole::openInFull;
        case AiFunctionType::condense:
            return AppIconRole::closeFullscreen;
        // These two have no entry in items() and take the general icon below. Listing them, rather
        // than adding a default label, lets the compiler warn when a new enumerator is not
        // handled.
        case AiFunctionType::analyzeChapter:
        case AiFunctionType::summarize:
            break;
    }
    return AppIconRole::autoAwesome;
}

// Gives null for an absent anchor, and otherwise a new plan on each call, so changing the scope
// swaps plans instead of altering one in use.
std::shared_ptr<EditorAiApplyPlan> aiReplacementPlan(const std::optional<EditorAiTextAnchor>& anchor) {
    if (!anchor) return nullptr;
    return std::make_shared<EditorAiApplyPlan>(EditorAiApplyPlan::forReplacement(*anchor));
}

// The reference points into the static table, so it stays valid across suspensions. An action
// without an entry gets the first item.
const NovelAiMenuItem& aiMenuItemFor(AiFunctionType action) {
    for (const NovelAiMenuItem& item : NovelAiMenu::items()) {
        if (item.action == action) return item;
    }
    return NovelAiMenu::items().front();
}

// A card of the menu: icon, label (with the scope badge for range actions),
// description and a chevron; a click runs the action.
class NovelAiMenuCard final : public QFrame {
public:
    // Colours are read from the palette once, here, so the icon, badge and muted texts keep them;
    // only the background in paintEvent reads the palette again.
    NovelAiMenuCard(const NovelAiMenuItem& item, bool chinese, std::function<void()> onTap, QWidget* parent)
        : QFrame(parent), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("novelAiMenuCard"));
        setCursor(Qt::PointingHandCursor);
        setFrameShape(QFrame::NoFrame);
        // The rounded background comes from paintEvent; an automatic fill would also colour the
        // corners.
        setAutoFillBackground(false);
        const QPalette colours = palette();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto* icon = new QLabel(this);
        icon->setPixmap(NovelAiMenu::iconFor(item.action, colours.color(QPalette::Highlight), kAiCardIconSide)
                            .pixmap(kAiCardIconSide, kAiCardIconSide));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(6);
        auto* label = new QLabel(item.label(chinese), this);
        label->setObjectName(QStringLiteral("novelAiMenuCardLabel"));
        QFont bold = label->font();
        bold.setWeight(QFont::DemiBold);
        label->setFont(bold);
        heading->addWidget(label);
        if (item.isRangeAction()) {
            auto* badge = new QLabel(l10n::textOf(QStringLiteral("aiWritingScopeBadge")), this);
            badge->setObjectName(QStringLiteral("novelAiMenuScopeBadge"));
            QFont small = badge->font();
            // pixelSize() is -1 when the font was set in points, and then 10 is used. Otherwise
            // the badge is 3 pixels smaller but at least 9: 14 gives 11, and 11 gives 9 rather
            // than 8.
            small.setPixelSize(std::max(9, small.pixelSize() > 0 ? small.pixelSize() - 3 : 10));
            badge->setFont(small);
            badge->setContentsMargins(6, 1, 6, 1);
            const QColor accent = colours.color(QPalette::Highlight);
            badge->setStyleSheet(QStringLiteral("QLabel { border-radius: 6px; background: rgba(%1, %2, %3, 30); color: %4; }")
                                     .arg(accent.red())
                                     .arg(accent.green())
                                     .arg(accent.blue())
                                     .arg(accent.name()));
            heading->addWidget(badge);
        }
        heading->addStretch(1);
        texts->addLayout(heading);
        auto* description = new QLabel(item.description(chinese), this);
        description->setObjectName(QStringLiteral("novelAiMenuCardDescription"));
        description->setWordWrap(true);
        QPalette muted = description->palette();
        // QLabel draws its text in WindowText, so the placeholder colour is put into that role.
        // The chevron reuses the same palette.
        muted.setColor(QPalette::WindowText, colours.color(QPalette::PlaceholderText));
        description->setPalette(muted);
        texts->addWidget(description);
        // The stretch gives the texts all spare width, which keeps the chevron at the far edge.
        row->addLayout(texts, 1);
        auto* chevron = new QLabel(QStringLiteral("›"), this);
        chevron->setPalette(muted);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(underMouse() ? QPalette::Midlight : QPalette::AlternateBase));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        QFrame::paintEvent(event);
    }
    // The fill depends on underMouse(), so entering and leaving must each schedule a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    // Acts on release rather than on press, so letting go outside the card cancels the click.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

}  // namespace

// True for the actions that rewrite existing text. It decides both the scope badge on the card and
// whether runAction captures source ranges or the caret.
bool NovelAiMenuItem::isRangeAction() const {
    return action == AiFunctionType::polish || action == AiFunctionType::expand || action == AiFunctionType::condense;
}

// Built once on first use, so references to items stay valid for the rest of the run. The order is
// that of the cards and the slash entries, and the first item doubles as the fallback of
// aiMenuItemFor.
const std::vector<NovelAiMenuItem>& NovelAiMenu::items() {
    static const std::vector<NovelAiMenuItem> all{
        {AiFunctionType::nextHint, QStringLiteral("下一句"), QStringLiteral("Next hint"),
         QStringLiteral("给出下一句或下一段提示"), QStringLiteral("Suggest the next line or paragraph")},
        {AiFunctionType::continueWriting, QStringLiteral("续写"), QStringLiteral("Continue"),
         QStringLiteral("沿当前语气继续往下写"), QStringLiteral("Continue in the current tone")},
        {AiFunctionType::polish, QStringLiteral("润色"), QStringLiteral("Polish"),
         QStringLiteral("优化表达，让语句更顺"), QStringLiteral("Polish wording and improve flow")},
        {AiFunctionType::expand, QStringLiteral("扩写"), QStringLiteral("Expand"),
         QStringLiteral("补足细节和情绪层次"), QStringLiteral("Add details and emotional texture")},
        {AiFunctionType::condense, QStringLiteral("缩写"), QStringLiteral("Condense"),
         QStringLiteral("压缩篇幅并保留重点"), QStringLiteral("Shorten while keeping the key points")},
    };
    return all;
}

QIcon NovelAiMenu::iconFor(AiFunctionType action, const QColor& colour, int side) {
    return appearance::AppIcon::icon(aiIconRole(action), colour, side);
}

// The labels are chosen while the cards are built, so the language is fixed for the life of the
// widget.
NovelAiMenu::NovelAiMenu(NovelAiMenuContext context, QWidget* parent) : QWidget(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("novelAiMenu"));
    auto* column = new QWidget;
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    const QPointer<NovelAiMenu> self(this);
    for (const NovelAiMenuItem& item : items()) {
        const AiFunctionType action = item.action;
        // The coroutine below is a lambda without captures: its arguments are copied into the
        // coroutine frame, whereas captures would die with the temporary closure at the first
        // suspension. The context is copied too, so a running action survives the menu.
        cards->addWidget(new NovelAiMenuCard(item, context_.chinese, [self, action] {
            if (!self) return;
            // The menu stays open while the action runs.
            spawnLogged(
                [](QPointer<NovelAiMenu> menu, NovelAiMenuContext menuContext,
                   AiFunctionType chosen) -> QCoro::Task<void> {
                    co_await runAction(std::move(menuContext), chosen);
                    // The menu may have been deleted during the wait. The signal also follows a
                    // run that stopped early, for example on a read-only chapter, but not one that
                    // threw.
                    if (menu) Q_EMIT menu->actionFinished(chosen);
                }(self, self->context_, action),
                QStringLiteral("[NovelAiMenu] action failed: "));
        }, column));
    }
    cards->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NovelToolbarMenuPanel(column, QMargins(12, 12, 12, 12), true,
                                                QStringLiteral("novel-ai-menu-scroll-view"), this));
}

std::shared_ptr<EditorAiApplyPlan> NovelAiMenu::insertionPlanFor(AiFunctionType action,
                                                                 const std::optional<EditorAiTextAnchor>& caret) {
    if (!caret) return nullptr;
    // The mode comes from the action's spec, not from isRangeAction(). The two have to agree,
    // since runAction calls this for the non-range actions and a replaceRange mode would leave
    // them without a plan.
    const ai::AiWritingApplyMode mode = ai::AiWritingActionSpec::forAction(action).applyMode;
    if (mode == ai::AiWritingApplyMode::replaceRange) return nullptr;
    return std::make_shared<EditorAiApplyPlan>(EditorAiApplyPlan::forInsertion(*caret, mode));
}

// Takes the context by value because the coroutine outlives the call that started it. The early
// exits before the panel opens have nothing to write or settle.
QCoro::Task<void> NovelAiMenu::runAction(NovelAiMenuContext context, AiFunctionType action) {
    if (!context.state) co_return;
    if (context.readOnly) {
        if (context.messenger) context.messenger(l10n::textOf(QStringLiteral("aiWritingReadOnly")), std::nullopt);
        co_return;
    }
    const NovelAiMenuItem& item = aiMenuItemFor(action);
    const QString label = item.label(context.chinese);
    // This plain reference is only for the captures before the first co_await. After that the
    // QPointer has to be tested again.
    EditorState& state = *context.state;

    std::vector<EditorAiTextAnchor> scopes;
    std::optional<EditorAiTextAnchor> primary;
    std::optional<EditorAiTextAnchor> caret;
    if (item.isRangeAction()) {
        // Every range is captured before the panel opens, so a later switch of scope still refers
        // to the text as it stood when the action began. The order matters as well, since the
        // first captured range is the fallback below.
        for (const AiPanelInputScope scope :
             {AiPanelInputScope::selection, AiPanelInputScope::paragraph, AiPanelInputScope::chapter}) {
            if (std::optional<EditorAiTextAnchor> anchor = EditorAiTextAnchor::capture(context.chapterId, state, scope)) {
                scopes.push_back(std::move(*anchor));
            }
        }
        // A real selection is preferred as the source; a bare caret or no selection asks for the
        // paragraph. If that one could not be captured, the first captured range is used instead.
        const AiPanelInputScope wanted = state.selection() && !state.selection()->isCollapsed()
                                             ? AiPanelInputScope::selection
                                             : AiPanelInputScope::paragraph;
        const auto found = std::find_if(scopes.begin(), scopes.end(),
                                        [wanted](const EditorAiTextAnchor& anchor) { return anchor.scope == wanted; });
        if (found != scopes.end()) {
            primary = *found;
        } else if (!scopes.empty()) {
            primary = scopes.front();
        }
        // Empty text counts as no source. With the caret in an empty paragraph the action stops
        // here, even if the chapter range was captured.
        if (!primary || primary->text.isEmpty()) {
            if (context.messenger) {
                context.messenger(l10n::textOf(QStringLiteral("aiWritingSourceRequired"), {{QStringLiteral("action"), label}}),
                                  std::nullopt);
            }
            co_return;
        }
    } else {
        caret = EditorAiTextAnchor::captureCaret(context.chapterId, state);
        // Past this point exactly one of primary and caret is set, which the choice of plan and of
        // local context below relies on.
        if (!caret) {
            if (context.messenger) context.messenger(l10n::textOf(QStringLiteral("aiWritingCaretRequired")), std::nullopt);
            co_return;
        }
    }

    // The plan follows the panel's input range while it is open.
    auto plan = std::make_shared<std::shared_ptr<EditorAiApplyPlan>>(primary ? aiReplacementPlan(primary)
                                                                              : insertionPlanFor(action, caret));
    ai::AiPanelRequest request;
    request.chapterId = context.chapterId;
    request.anchor = context.overlay;
    request.repository = context.repository;
    request.action = action;
    request.workId = context.workId;
    if (primary) request.selectedText = primary->text;
    request.localContext = primary ? primary->localContext() : caret->localContext();
    for (const EditorAiTextAnchor& anchor : scopes) {
        request.inputTargets.push_back({anchor.scope, anchor.text, anchor.localContext()});
    }
    // The callback and this coroutine share the outer pointer, and the callback replaces the plan
    // inside it. If the panel opens on the paragraph and the scope changes to the chapter, the
    // write below uses the chapter's anchor. A scope that was not captured leaves a null plan.
    request.onScopeChanged = [plan, scopes](AiPanelInputScope scope) {
        const auto found = std::find_if(scopes.begin(), scopes.end(),
                                        [scope](const EditorAiTextAnchor& anchor) { return anchor.scope == scope; });
        *plan = found != scopes.end() ? aiReplacementPlan(*found) : nullptr;
    };
    if (!context.launchPanel) co_return;
    // The request is moved from here, so nothing below may read it.
    QCoro::Task<std::optional<ai::AiPanelAcceptance>> panel = context.launchPanel(std::move(request));
    const std::optional<ai::AiPanelAcceptance> accepted = co_await panel;
    if (!accepted) co_return;
    bool written = false;
    // The editor may have closed while the panel was open, so the state is tested again. Empty
    // text or a missing state skips the write and leaves written false.
    if (!accepted->text.isEmpty() && context.state) {
        EditorAiResultWriter writer(context.state.data(), context.chapterId, context.messenger, context.overlay);
        writer.setSaver(context.saveChapter);
        QCoro::Task<EditorAiWriteStatus> writing = writer.write(label, *plan, accepted->text);
        const EditorAiWriteStatus status = co_await writing;
        // Only applied counts as written; any other status is settled as false.
        written = status == EditorAiWriteStatus::applied;
    }
    // The stored suggestion ends with what became of the result, never left proposed.
    if (accepted->settle) {
        QCoro::Task<void> settling = accepted->settle(written);
        co_await settling;
    }
}

std::vector<SlashCommandEntry> NovelAiMenu::desktopSlashItems(NovelAiMenuContext context) {
    std::vector<SlashCommandEntry> entries;
    for (const NovelAiMenuItem& item : items()) {
        QIcon icon = iconFor(item.action, kAiSlashIconColour, 18);
        const QIcon highlighted = iconFor(item.action, kAiSlashHighlightColour, 18);
        // The blue pixmaps go into the same icon under the Selected mode, so one icon serves both
        // the normal and the highlighted row.
        for (const QSize& size : highlighted.availableSizes()) {
            icon.addPixmap(highlighted.pixmap(size), QIcon::Selected);
        }
        const AiFunctionType action = item.action;
        entries.push_back(SlashCommandEntry{
            item.label(context.chinese),
            {item.chineseLabel, item.englishLabel},
            icon,
            [context, action](EditorState& state) {
                // Everything is checked before the keep-focus is raised, so this return has
                // nothing to undo. afterNextFrame is required because lowering needs it too.
                if (!state.selection() || !context.isBlockLaidOut || !context.isBlockLaidOut(state.selection()->start.path) ||
                    !context.afterNextFrame) {
                    return;
                }
                const QPointer<EditorState> guarded(&state);
                // Copied now, because the selection may have moved by the next frame.
                const Path path = state.selection()->start.path;
                // Balanced by lower, which the callback below reaches either directly or through
                // the Lowering guard.
                state.raiseKeepFocus();
                context.afterNextFrame([context, guarded, path, action] {
                    // Waits one more frame before letting go, and skips the call if the state has
                    // gone by then.
                    const auto lower = [context, guarded] {
                        context.afterNextFrame([guarded] {
                            if (guarded) guarded->lowerKeepFocus();
                        });
                    };
                    // A frame has passed since the first check, so the state may be gone or the
                    // block no longer laid out. The keep-focus still has to be lowered.
                    if (!guarded || !context.isBlockLaidOut(path)) {
                        lower();
                        return;
                    }
                    // The action runs on the state the command was typed in, whatever state the
                    // context held when the entries were built.
                    NovelAiMenuContext running = context;
                    running.state = guarded;
                    spawnLogged(
                        [](NovelAiMenuContext ctx, AiFunctionType chosen, std::function<void()> done) -> QCoro::Task<void> {
                            // The destructor lowers the keep-focus however the coroutine ends,
                            // including an early return inside runAction or an exception. It is
                            // declared before the co_await, so it fires after the action is over.
                            struct Lowering {
                                std::function<void()> done;
                                ~Lowering() { done(); }
                            } lowering{std::move(done)};
                            co_await runAction(std::move(ctx), chosen);
                        }(std::move(running), action, lower),
                        QStringLiteral("[NovelAiMenu] slash action failed: "));
                });
            },
            {QStringLiteral("paragraph"), QStringLiteral("scene_paragraph"), QStringLiteral("dialogue_paragraph")}});
    }
    return entries;
}

}  // namespace quillory::editor

#include "moc_novel_ai_menu.cpp"
