/*
 * Lets the user edit the two photo service keys and stores them. The constructor builds the form,
 * locks it and starts load(), which fills the fields and unlocks them; a click on the save button
 * runs save(), which locks the form again, writes the keys and hands them to the photo search
 * client. Both are coroutines that may outlive the page, so they copy the shared services they
 * need before waiting and check that the page still exists before touching its widgets.
 */
#include "features/settings/presentation/photo_search_settings_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/settings/data/photo_search_key_store.h"
#include "features/settings/presentation/settings_page_layout.h"
#include "features/settings/presentation/settings_section_card.h"
#include "l10n/localized_text.h"
#include "platform/photos/online_photo_search.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::settings {
namespace {

const QString kPageTag = QStringLiteral("[PhotoSearchSettings] ");

QString keyLabel(platform::PhotoProvider provider) {
    return l10n::textOf(QStringLiteral("photoSearchKeyLabel"),
                        {{QStringLiteral("provider"), platform::photoProviderName(provider)}});
}

// A label above its masked field.
QWidget* keyField(platform::PhotoProvider provider, QLineEdit* field) {
    // The layouts take the label and the field into the box, so the field the page created gets
    // its parent here. It starts masked, in step with the unticked show box.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* label = new QLabel(keyLabel(provider));
    label->setTextFormat(Qt::PlainText);
    // Ties the label to the field for keyboard shortcuts; the accessible name below gives screen
    // readers the same text.
    label->setBuddy(field);
    column->addWidget(label);
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(label->text());
    field->setClearButtonEnabled(true);
    column->addWidget(field);
    return box;
}

}  // namespace

PhotoSearchSettingsPage::PhotoSearchSettingsPage(PhotoSearchSettingsPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("photo-search-settings-page"));
    unsplash_ = new QLineEdit;
    unsplash_->setObjectName(QStringLiteral("photo-search-unsplash-key"));
    pixabay_ = new QLineEdit;
    pixabay_->setObjectName(QStringLiteral("photo-search-pixabay-key"));
    show_ = new QCheckBox(l10n::textOf(QStringLiteral("photoSearchKeyShow")));
    show_->setObjectName(QStringLiteral("photo-search-show-keys"));
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("photo-search-error"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    QPalette errorPalette = error_->palette();
    errorPalette.setColor(QPalette::WindowText, cards::cardTheme().scheme().error);
    error_->setPalette(errorPalette);
    // Hidden until a save fails, so it takes no space in the column before that.
    error_->hide();
    saveButton_ = new QPushButton(l10n::textOf(QStringLiteral("save")));
    saveButton_->setObjectName(QStringLiteral("photo-search-save"));

    auto* hint = new QLabel(l10n::textOf(QStringLiteral("photoSearchSettingsHint")));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->addWidget(show_);
    actionRow->addStretch(1);
    actionRow->addWidget(saveButton_);
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 16);
    bodyColumn->setSpacing(14);
    bodyColumn->addWidget(hint);
    bodyColumn->addWidget(keyField(platform::PhotoProvider::Unsplash, unsplash_));
    bodyColumn->addWidget(keyField(platform::PhotoProvider::Pixabay, pixabay_));
    bodyColumn->addWidget(error_);
    bodyColumn->addWidget(actions);
    auto* card = new SettingsSectionCard(l10n::textOf(QStringLiteral("photoSearchSettingsSubtitle")), {body}, true);
    card->setObjectName(QStringLiteral("photo-search-card"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());
    layout->addWidget(settingsScroll(QStringLiteral("photo-search-scroll"), settingsCardColumn({card}, 16)), 1);

    // One box switches both fields, and only how they display: the text in them stays as it is.
    connect(show_, &QCheckBox::toggled, this, [this](bool shown) {
        const QLineEdit::EchoMode mode = shown ? QLineEdit::Normal : QLineEdit::Password;
        unsplash_->setEchoMode(mode);
        pixabay_->setEchoMode(mode);
    });
    connect(saveButton_, &QPushButton::clicked, this,
            [this] { spawnLogged(save(), kPageTag + QStringLiteral("save failed: ")); });
    // Locked before loading starts, so nothing can be typed that the loaded keys would then
    // overwrite, and no save can start from fields not yet filled.
    setBusy(true);
    spawnLogged(load(), kPageTag + QStringLiteral("load failed: "));
}

QWidget* PhotoSearchSettingsPage::buildAppBar() {
    return controls::titledGlassAppBar(l10n::textOf(QStringLiteral("photoSearchSettingsTitle")),
                                       [navigator = services_.navigator] { return app::popActionOf(navigator); },
                                       {QStringLiteral("photo-search-app-bar"), QStringLiteral("photo-search-back-button"),
                                        QStringLiteral("photo-search-title")});
}

// The show box is left out and stays usable while keys are loaded or saved.
void PhotoSearchSettingsPage::setBusy(bool busy) {
    unsplash_->setEnabled(!busy);
    pixabay_->setEnabled(!busy);
    saveButton_->setEnabled(!busy);
}

QCoro::Task<void> PhotoSearchSettingsPage::load() {
    const QPointer<PhotoSearchSettingsPage> self(this);
    // This copy keeps the store alive across the wait even if the page and its services are
    // destroyed meanwhile.
    const std::shared_ptr<PhotoSearchKeyStore> store = services_.keys;
    platform::PhotoServiceKeys keys;
    // Without a store the keys stay at their defaults and the form is still unlocked.
    if (store) {
        QCoro::Task<platform::PhotoServiceKeys> loading = store->load();
        keys = co_await loading;
    }
    // After the wait the page may be gone; from here on members are used, so this check has to
    // come first.
    if (!self) co_return;
    unsplash_->setText(keys.unsplashAccessKey);
    pixabay_->setText(keys.pixabayApiKey);
    setBusy(false);
    Q_EMIT settled();
}

QCoro::Task<void> PhotoSearchSettingsPage::save() {
    const QPointer<PhotoSearchSettingsPage> self(this);
    const std::shared_ptr<PhotoSearchKeyStore> store = services_.keys;
    // With no store a click ends here, before the form is locked, and settled() is not emitted.
    if (!store) co_return;
    // The search takes the stored keys also when the page closes during the save.
    const std::shared_ptr<platform::OnlinePhotoSearchClient> photoSearch = services_.photoSearch;
    // Read before the first wait, while the page surely exists. Spaces around a pasted key are
    // dropped: " abc " is saved as "abc".
    platform::PhotoServiceKeys keys{unsplash_->text().trimmed(), pixabay_->text().trimmed()};
    // Also blocks a second click, so two saves from this page do not overlap.
    setBusy(true);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> saving = store->save(keys);
        co_await saving;
    } catch (const AppError& error) {
        // Kept for later instead of shown here, because the page may no longer exist at this
        // point.
        failure = error.message();
    }
    // Runs ahead of the page check on purpose of order: below it, closing the page would leave the
    // client on its earlier keys. After a failed save the client is not given the new ones.
    if (!failure && photoSearch) photoSearch->setKeys(keys);
    if (!self) co_return;
    setBusy(false);
    // A success sets an empty text and hides the label, which clears the message of an earlier
    // failure.
    error_->setText(failure.value_or(QString()));
    error_->setVisible(failure.has_value());
    if (!failure) {
        // Shows the keys as stored, without the spaces that were trimmed. After a failure the
        // fields keep what the user typed, ready for another try.
        unsplash_->setText(keys.unsplashAccessKey);
        pixabay_->setText(keys.pixabayApiKey);
        if (services_.toasts) services_.toasts->showSuccess(l10n::textOf(QStringLiteral("photoSearchKeysSaved")));
    }
    // Emitted after a success and after a failure caught above, once the form is unlocked and its
    // texts are up to date.
    Q_EMIT settled();
}

}  // namespace quillory::settings

#include "moc_photo_search_settings_page.cpp"
