/*
 * Offers two entry points for inserting a picture and the coroutine that carries the insertion
 * out. The toolbar button and the slash entry know nothing of files: they run the insert callback
 * they are given. insertPickedDocumentImage picks a file, checks it, stores a copy and inserts the
 * stored address as a block, stopping at the first step that fails.
 */
#include "features/editor/presentation/document/document_image_insert.h"

#include "core/text.h"
#include "features/story/data/editor_local_cover_image.h"
#include "features/editor/presentation/document/document_image_menu.h"
#include "l10n/localized_text.h"
#include "platform/editor/editor_state.h"
#include "shared/appearance/app_icon.h"
#include "shell/app_file_picker.h"

#include <QToolButton>

namespace quillory::editor {
namespace {

constexpr int kImageInsertIconSide = 18;
constexpr int kImageInsertButtonSide = 30;
const QColor kImageInsertSlashIconColour(0x44, 0x44, 0x44);

}  // namespace

QCoro::Task<std::optional<QString>> insertPickedDocumentImage(QPointer<EditorState> state,
                                                              DocumentImageActionServices services) {
    if (services.filePicker == nullptr || services.clock == nullptr) co_return std::nullopt;
    QCoro::Task<std::optional<app::FilePickerResult>> picking =
        services.filePicker->pickFiles(app::FilePickerType::Image, false);
    const std::optional<app::FilePickerResult> picked = co_await picking;
    // The dialog suspends this coroutine and the editor may be gone when it resumes, so the
    // QPointer is tested before anything is stored.
    if (!picked || picked->files.empty() || !state) co_return std::nullopt;
    const app::PickedFile& file = picked->files.front();
    const QByteArray bytes = file.bytes.value_or(QByteArray());
    // A refusal ends here, before anything is written to the workspace folder.
    if (const std::optional<QString> refusal = editorLocalImageRefusal(file.path, bytes)) co_return refusal;
    const std::optional<QString> stored =
        saveEditorLocalCoverImagePlatform(bytes, services.workspaceFolder, *services.clock);
    if (!stored || text::isBlank(*stored)) co_return l10n::textOf(QStringLiteral("editorImageUnreadable"));
    if (!state) co_return std::nullopt;
    // insertDocumentImageBlock turns down a range, so the selection has to be collapsed first.
    if (const std::optional<Selection> selection = state->selection(); selection && !selection->isCollapsed()) {
        state->setSelection(Selection::collapsed(selection->last()));
    }
    insertDocumentImageBlock(*state, *stored);
    co_return std::nullopt;
}

FloatingToolbarItem documentImageToolbarItem(int group, std::function<void(EditorState&)> insert) {
    return {kDocumentImageInsertItemId, group, [](const EditorState&) { return false; },
            [insert = std::move(insert)](const FloatingToolbarButtonContext& context) -> QWidget* {
                auto* button = new QToolButton;
                button->setObjectName(QStringLiteral("documentImageInsertButton"));
                button->setAutoRaise(true);
                // Without this a click could move the keyboard focus from the text to the button.
                button->setFocusPolicy(Qt::NoFocus);
                button->setFixedSize(kImageInsertButtonSide, kImageInsertButtonSide);
                button->setIconSize(QSize(kImageInsertIconSide, kImageInsertIconSide));
                button->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::localImage, context.iconColor,
                                                          kImageInsertIconSide));
                const QString label = l10n::textOf(QStringLiteral("editorImageInsert"));
                button->setToolTip(label);
                button->setAccessibleName(label);
                // The handler keeps the state's address and not the context, so the state must
                // outlive the button.
                EditorState* state = &context.state;
                QObject::connect(button, &QToolButton::clicked, button, [state, insert] { insert(*state); });
                return button;
            }};
}

SlashCommandEntry documentImageSlashEntry(std::function<void(EditorState&)> insert) {
    // No button context supplies an icon colour here, so a fixed grey is used.
    return SlashCommandEntry{
        l10n::textOf(QStringLiteral("editorImageInsert")),
        {QStringLiteral("image"), QStringLiteral("picture"), QStringLiteral("图片")},
        appearance::AppIcon::icon(appearance::AppIconRole::localImage, kImageInsertSlashIconColour,
                                  kImageInsertIconSide),
        std::move(insert),
        {QStringLiteral("paragraph"), QStringLiteral("heading"), QStringLiteral("quote")}};
}

}  // namespace quillory::editor
