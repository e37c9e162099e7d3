/*
 * Runs two panel dialogs as coroutines: one edits a private copy of the chord bindings, the other
 * waits for a single key chord. Each content widget answers through a callback that first stores
 * the value in a shared optional and then closes the panel with a bool; the awaiting function
 * returns the stored value when that bool is true and nothing otherwise. A capture button in the
 * settings content opens the second dialog, and the chord it brings back is checked against the
 * other commands before it enters the copy. Nothing is persisted here: the edited bindings go back
 * to the caller.
 */
#include "features/desktop/presentation/desktop_shortcut_dialogs.h"

#include "core/uncaught_failure.h"
#include "features/desktop/data/desktop_shortcut_store.h"
#include "features/desktop/domain/desktop_logical_keys.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>

namespace quillory::desktop {
namespace {

constexpr int kShortcutSettingsWidth = 480;
constexpr int kShortcutSettingsHeightAllowance = 210;
constexpr int kShortcutSettingsMinHeight = 220;
constexpr int kShortcutSettingsMaxHeight = 560;
constexpr int kShortcutCaptureWidth = 320;
const QMargins kShortcutDialogPadding(24, 16, 24, 20);

using ShortcutText = QString (l10n::AppLocalizations::*)() const;

// The id is held by reference, so it must name a string that outlives the static table. The texts
// are member pointers, not strings, so they are looked up in the catalogue each time the list is
// built and follow the language of that moment.
struct ShortcutCommandTexts {
    const QString& commandId;
    ShortcutText title;
    ShortcutText description;
};

const std::array<ShortcutCommandTexts, 3>& shortcutCommands() {
    using l10n::AppLocalizations;
    static const std::array<ShortcutCommandTexts, 3> commands{{
        {kDesktopShortcutQuickSwitch, &AppLocalizations::desktopShortcutQuickSwitchTitle,
         &AppLocalizations::desktopShortcutQuickSwitchDescription},
        {kDesktopShortcutCommandPalette, &AppLocalizations::desktopShortcutCommandPaletteTitle,
         &AppLocalizations::desktopShortcutCommandPaletteDescription},
        {kDesktopShortcutToggleImmersive, &AppLocalizations::desktopShortcutImmersiveTitle,
         &AppLocalizations::desktopShortcutImmersiveDescription},
    }};
    return commands;
}

QString shortcutModifierText(bool isMacOS) { return isMacOS ? QStringLiteral("⌘") : QStringLiteral("Ctrl"); }

// Plain text is forced because a QLabel otherwise guesses the format, and a translation containing
// something like a tag would be rendered as markup instead of shown as written.
QLabel* shortcutText(const QString& text, const char* role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("appText", QString::fromLatin1(role));
    return label;
}

// A one-pixel line in the palette's outline-variant colour.
class ShortcutSettingsDivider final : public QWidget {
public:
    explicit ShortcutSettingsDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().color(QPalette::Mid));
    }
};

// The name takes all the stretch, which pushes the chords of all rows to the same edge.
QWidget* shortcutFixedRow(const QString& name, const QString& chord, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(shortcutText(name, "bodyMedium", row), 1);
    line->addWidget(shortcutText(chord, "bodySmall", row));
    return row;
}

// The settings dialog's content; it edits its own copy of the chords.
class ShortcutSettingsContent final : public QWidget {
public:
    using OnClose = std::function<void(std::optional<DesktopShortcutBindings>)>;

    ShortcutSettingsContent(DesktopShortcutBindings bindings, bool isMacOS, int scrollHeight,
                            std::function<void(const QString&)> showMessage, OnClose onClose)
        : copy_(std::move(bindings)),
          isMacOS_(isMacOS),
          showMessage_(std::move(showMessage)),
          onClose_(std::move(onClose)) {
        setObjectName(QStringLiteral("desktop-shortcut-settings"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);

        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("desktop-shortcut-settings-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The list scrolls inside a box of fixed size, so the action buttons below stay in view
        // however long the rows grow.
        scroll->setFixedSize(kShortcutSettingsWidth, scrollHeight);
        // The card's own colour shows through.
        scroll->viewport()->setBackgroundRole(QPalette::Window);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(buildList(scroll));
        column->addWidget(scroll);
        column->addLayout(buildActions());
        // The capture buttons are created without text, so this has to come after buildList(),
        // which fills captureButtons_.
        refreshCaptions();
    }

private:
    QWidget* buildList(QWidget* parent) {
        const QString mod = shortcutModifierText(isMacOS_);
        const auto catalogue = l10n::AppLocalizations::of();
        auto* list = new QWidget(parent);
        list->setAutoFillBackground(false);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(12);
        for (const ShortcutCommandTexts& command : shortcutCommands()) {
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(shortcutText((catalogue.*command.title)(), "titleMedium", list));
            QLabel* description = shortcutText((catalogue.*command.description)(), "bodySmall", list);
            description->setWordWrap(true);
            texts->addWidget(description);
            row->addLayout(texts, 1);
            auto* button = new QPushButton(list);
            button->setObjectName(QStringLiteral("desktop-shortcut-capture-") + command.commandId);
            button->setProperty("appButton", QStringLiteral("outlined"));
            button->setCursor(Qt::PointingHandCursor);
            const QString commandId = command.commandId;
            connect(button, &QPushButton::clicked, this, [this, commandId] {
                // A click handler cannot await, so the coroutine is started and left to run by
                // itself. It gets a QPointer instead of this because the settings content may be
                // destroyed while the capture dialog is still open.
                spawnReported(captureChord(QPointer<ShortcutSettingsContent>(this), commandId),
                              QStringLiteral("desktop-shortcuts"));
            });
            row->addWidget(button, 0, Qt::AlignVCenter);
            captureButtons_.emplace_back(commandId, button);
            rows->addLayout(row);
        }
        rows->addSpacing(4);
        rows->addWidget(new ShortcutSettingsDivider(list));
        rows->addWidget(shortcutText(catalogue.desktopShortcutFixedSection(), "titleMedium", list));
        auto* fixed = new QVBoxLayout;
        fixed->setSpacing(0);
        // Redo is spelled out per platform because the key itself differs, not just the modifier
        // that mod supplies.
        const QString redo = isMacOS_ ? QStringLiteral("⌘ + ⇧ + Z") : QStringLiteral("Ctrl + Y");
        fixed->addWidget(
            shortcutFixedRow(catalogue.desktopShortcutCopy(), mod + QStringLiteral(" + C"), list));
        fixed->addWidget(
            shortcutFixedRow(catalogue.desktopShortcutPaste(), mod + QStringLiteral(" + V"), list));
        fixed->addWidget(
            shortcutFixedRow(catalogue.desktopShortcutSelectAll(), mod + QStringLiteral(" + A"), list));
        fixed->addWidget(
            shortcutFixedRow(catalogue.desktopShortcutUndo(), mod + QStringLiteral(" + Z"), list));
        fixed->addWidget(shortcutFixedRow(catalogue.desktopShortcutRedo(), redo, list));
        fixed->addWidget(shortcutFixedRow(catalogue.desktopSave(), mod + QStringLiteral(" + S"), list));
        fixed->addWidget(shortcutFixedRow(catalogue.desktopShortcutHelp(), QStringLiteral("F1"), list));
        fixed->addWidget(
            shortcutFixedRow(catalogue.desktopAppSettings(), mod + QStringLiteral(" + ,"), list));
        fixed->addWidget(
            shortcutFixedRow(catalogue.desktopShortcutCloseDialogs(), QStringLiteral("Esc"), list));
        rows->addLayout(fixed);
        const QString hint = catalogue.desktopShortcutHint(mod);
        QLabel* hintLabel = shortcutText(hint, "bodySmall", list);
        hintLabel->setObjectName(QStringLiteral("desktop-shortcut-hint"));
        hintLabel->setWordWrap(true);
        rows->addWidget(hintLabel);
        rows->addStretch(1);
        return list;
    }

    QHBoxLayout* buildActions() {
        auto* actions = new QHBoxLayout;
        actions->setContentsMargins(0, 0, 0, 0);
        actions->setSpacing(8);
        const auto textButton = [this](const QString& key, const QString& text) {
            auto* button = new QPushButton(text, this);
            button->setObjectName(key);
            button->setFlat(true);  // the theme's text button
            return button;
        };
        QPushButton* restore = textButton(QStringLiteral("desktop-shortcut-restore"),
                                          l10n::AppLocalizations::of().desktopShortcutRestoreDefaults());
        QPushButton* cancel = textButton(QStringLiteral("desktop-shortcut-cancel"),
                                         l10n::AppLocalizations::of().desktopCancel());
        auto* save = new QPushButton(l10n::AppLocalizations::of().desktopSave(), this);
        save->setObjectName(QStringLiteral("desktop-shortcut-save"));
        actions->addWidget(restore);
        actions->addStretch(1);
        actions->addWidget(cancel);
        actions->addWidget(save);
        connect(restore, &QPushButton::clicked, this, [this] {
            // Replaces the working copy alone: the defaults reach the caller if Save follows, and
            // Cancel still drops them.
            copy_ = DesktopShortcutStore::defaults(isMacOS_);
            refreshCaptions();
        });
        // No value makes the panel close with false, which the awaiting function turns into no
        // answer. Save hands over the copy even when nothing in it was edited.
        connect(cancel, &QPushButton::clicked, this, [this] { onClose_(std::nullopt); });
        connect(save, &QPushButton::clicked, this, [this] { onClose_(copy_); });
        return actions;
    }

    // Must run after each change of copy_, as the buttons do not watch it. A command without a
    // binding gets an empty caption, and its button can still be pressed to give it one.
    void refreshCaptions() {
        for (const auto& [commandId, button] : captureButtons_) {
            const DesktopShortcutBinding* chord = bindingOf(copy_, commandId);
            button->setText(chord != nullptr ? chord->label(isMacOS_) : QString());
        }
    }

    // Whether the panel this content sits in has closed (its answer is given).
    bool panelClosed() const {
        // The layer is some ancestor, not necessarily the direct parent, so the whole chain is
        // searched. Content that sits in no layer counts as still open.
        for (const QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (const auto* layer = qobject_cast<const app::AppPanelLayer*>(up)) return layer->isFinished();
        }
        return false;
    }

    // Enters a captured chord in the working copy unless another command holds it. Say one command
    // has Ctrl+P and a second has Ctrl+K: giving the first Ctrl+K shows the message and leaves the
    // copy as it was. The command's own entry is skipped in the comparison, so capturing the chord
    // it already has is accepted without a message.
    void takeChord(const QString& commandId, const DesktopShortcutBinding& chord) {
        const bool heldElsewhere = std::ranges::any_of(copy_, [&](const auto& entry) {
            return entry.first != commandId && entry.second.sameChord(chord);
        });
        if (heldElsewhere) {
            if (showMessage_) showMessage_(l10n::AppLocalizations::of().desktopShortcutTaken());
            return;
        }
        // A command that had no binding so far is appended, so each command keeps at most one
        // entry that a capture can replace.
        const auto entry =
            std::ranges::find(copy_, commandId, &std::pair<QString, DesktopShortcutBinding>::first);
        if (entry != copy_.end()) {
            entry->second = chord;
        } else {
            copy_.emplace_back(commandId, chord);
        }
        refreshCaptions();
    }

    // Static, with the widget passed as a QPointer, because a member coroutine would hold a raw
    // this across the await. The id is taken by value for the same reason: it then lives in the
    // coroutine's own frame.
    static QCoro::Task<void> captureChord(QPointer<ShortcutSettingsContent> self, QString commandId) {
        if (self.isNull()) co_return;
        QCoro::Task<std::optional<DesktopShortcutBinding>> capturing =
            showDesktopShortcutCaptureDialog(self.data(), self->isMacOS_);
        const std::optional<DesktopShortcutBinding> chord = co_await capturing;
        // The capture may have been cancelled, the settings content destroyed, or its dialog
        // answered while the widget still exists; in the last case a change to the copy would come
        // too late. The null check has to stand before panelClosed(), which dereferences the
        // pointer.
        if (!chord || self.isNull() || self->panelClosed()) co_return;
        self->takeChord(commandId, *chord);
    }

    DesktopShortcutBindings copy_;
    bool isMacOS_;
    std::function<void(const QString&)> showMessage_;
    OnClose onClose_;
    // The buttons are descendants of this widget, so the plain pointers stay valid for as long as
    // its methods can run.
    std::vector<std::pair<QString, QPushButton*>> captureButtons_;
};

// The capture dialog's content: it holds the keyboard focus and takes every key.
class ShortcutCaptureContent final : public QWidget {
public:
    using OnClose = std::function<void(std::optional<DesktopShortcutBinding>)>;

    ShortcutCaptureContent(bool isMacOS, OnClose onClose) : isMacOS_(isMacOS), onClose_(std::move(onClose)) {
        setObjectName(QStringLiteral("desktop-shortcut-capture"));
        // Without a focus policy that allows it, the widget is not meant to hold the keyboard
        // focus, and key presses go to the focused widget.
        setFocusPolicy(Qt::StrongFocus);
        setFixedWidth(kShortcutCaptureWidth);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 8, 0, 8);
        const QString mod = shortcutModifierText(isMacOS);
        const QString prompt = l10n::AppLocalizations::of().desktopShortcutCapturePrompt(mod);
        QLabel* label = shortcutText(prompt, "bodyMedium", this);
        label->setObjectName(QStringLiteral("desktop-shortcut-capture-prompt"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        column->addWidget(label);
        // Once the panel has placed the card, which focuses its first child.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }

protected:
    // Handles keys here and not in keyPressEvent() because QWidget::event() uses Tab and Shift+Tab
    // to move the focus before keyPressEvent() would see them. This way they arrive in handleKey()
    // like other keys and the focus stays put.
    bool event(QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Every key comes here as a key press instead of firing a shortcut.
                event->accept();
                return true;
            case QEvent::KeyPress:
                handleKey(*static_cast<QKeyEvent*>(event));
                // Accepted even when handleKey() dropped the key, since an ignored key press
                // travels on to the parent widgets.
                event->accept();
                return true;
            default:
                return QWidget::event(event);
        }
    }

private:
    // Decides what one key press means. For Ctrl+K the first press is the Ctrl key alone, which is
    // passed over; the second is K with the Ctrl modifier, which forms the chord and ends the
    // dialog if it is acceptable. Escape is tested first, so it cancels whatever modifiers are
    // held and can never be captured. A rejected key leaves the dialog waiting for the next one.
    void handleKey(const QKeyEvent& press) {
        if (done_) return;
        const int key = press.key();
        if (key == Qt::Key_Escape) {
            finish(std::nullopt);
            return;
        }
        if (LogicalKeyMap::isModifierKey(key)) return;
        const std::optional<DesktopShortcutBinding> chord =
            DesktopShortcutBinding::fromKey(key, press.modifiers());
        if (!chord || !chord->isSafeForDesktop(isMacOS_)) return;
        finish(chord);
    }

    void finish(std::optional<DesktopShortcutBinding> chord) {
        // Set before the callback, because that closes the panel and further keys may arrive while
        // the widget still exists. handleKey() then ignores them, so a second answer cannot
        // overwrite the first.
        done_ = true;
        onClose_(std::move(chord));
    }

    bool isMacOS_;
    OnClose onClose_;
    bool done_ = false;
};

app::AppPanelOptions shortcutDialogOptions(const QString& key, const QString& title, int contentWidth) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = key;
    options.showAlertTitle = true;
    options.title = title;
    options.contentPadding = kShortcutDialogPadding;
    // The limit applies to the card with its padding, so both sides are added to the content: 480
    // + 24 + 24 = 528 for the settings and 320 + 24 + 24 = 368 for the capture.
    options.maxWidth = contentWidth + kShortcutDialogPadding.left() + kShortcutDialogPadding.right();
    // Without a current theme the options keep the palette they were created with.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current())
        options.palette = theme->palette();
    return options;
}

}  // namespace

QCoro::Task<std::optional<DesktopShortcutBindings>> showDesktopShortcutSettingsDialog(
    DesktopShortcutBindings bindings, QWidget* context, bool isMacOS,
    std::function<void(const QString&)> showMessage) {
    // Wrapped before the first await, since the widget behind the raw pointer may be destroyed
    // while the dialog is open. A null context answers nothing and opens no dialog.
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    // Leaves room in the window for the parts around the list. A window 700 high gives 700 - 210 =
    // 490; one of 400 gives 190, raised to 220; one of 1000 gives 790, cut to 560. It is measured
    // once, so resizing the window later does not change the open dialog.
    const int scrollHeight = std::clamp(owner->window()->height() - kShortcutSettingsHeightAllowance,
                                        kShortcutSettingsMinHeight, kShortcutSettingsMaxHeight);
    app::AppPanelOptions options = shortcutDialogOptions(
        QStringLiteral("desktop-shortcut-settings"),
        l10n::AppLocalizations::of().desktopShortcutSettingsTitle(), kShortcutSettingsWidth);
    // The answer travels beside the panel: a binding map is no QVariant type.
    const auto saved = std::make_shared<std::optional<DesktopShortcutBindings>>();
    // Captures by value and shares the answer slot, so the slot stays alive until both the
    // callback and this coroutine have let go of it.
    const std::function<QWidget*(app::AppPanel&)> content = [bindings, isMacOS, scrollHeight, showMessage,
                                                             saved, owner](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        auto* built =
            new ShortcutSettingsContent(bindings, isMacOS, scrollHeight, showMessage,
                                        [handle, saved](std::optional<DesktopShortcutBindings> answer) {
                                            *saved = std::move(answer);
                                            // The slot is filled before the close, because closing
                                            // is what lets the waiting coroutine go on and read
                                            // it.
                                            handle->close(QVariant(saved->has_value()));
                                        });
        // The dialog goes, unanswered, with the widget that opened it.
        QObject::connect(owner.data(), &QObject::destroyed, built, [handle] { handle->close(); });
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> closed = co_await opening;
    // An empty result means the panel went without an answer, and false means Cancel. The slot is
    // read when Save closed the panel with true.
    if (!closed || !closed->toBool()) co_return std::nullopt;
    std::optional<DesktopShortcutBindings> answer = *saved;
    co_return answer;
}

// Works like the settings dialog, with a single chord in the shared slot. Escape reaches the
// callback with no value, so the panel closes with false and the caller gets nothing, just as for
// a dismissal.
QCoro::Task<std::optional<DesktopShortcutBinding>> showDesktopShortcutCaptureDialog(QWidget* context,
                                                                                    bool isMacOS) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    app::AppPanelOptions options = shortcutDialogOptions(
        QStringLiteral("desktop-shortcut-capture"),
        l10n::AppLocalizations::of().desktopShortcutCaptureTitle(), kShortcutCaptureWidth);
    const auto captured = std::make_shared<std::optional<DesktopShortcutBinding>>();
    const std::function<QWidget*(app::AppPanel&)> content = [isMacOS, captured,
                                                             owner](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        auto* built = new ShortcutCaptureContent(
            isMacOS, [handle, captured](std::optional<DesktopShortcutBinding> chord) {
                *captured = chord;
                handle->close(QVariant(chord.has_value()));
            });
        // When captureChord() opened this dialog the owner is the settings content, so a settings
        // dialog that is destroyed takes the waiting capture with it.
        QObject::connect(owner.data(), &QObject::destroyed, built, [handle] { handle->close(); });
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> closed = co_await opening;
    if (!closed || !closed->toBool()) co_return std::nullopt;
    std::optional<DesktopShortcutBinding> chord = *captured;
    co_return chord;
}

}  // namespace quillory::desktop
