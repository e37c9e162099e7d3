#include "features/migration/presentation/legacy_direct_upgrade_page.h"

#include "core/spawn_logged.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::migration {
namespace {

using Stage = LegacyDirectUpgradeStage;

QString directName(const char* suffix) {
    return QStringLiteral("legacy-direct-upgrade") + QLatin1String(suffix);
}

QString directText(const char* key, const l10n::TextArgs& args = {}) {
    return l10n::textOf(QString::fromLatin1(key), args);
}

QLabel* directLabel(const QString& text, const char* style, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(directName(name));
    label->setProperty("appText", QLatin1String(style));
    label->setWordWrap(true);
    return label;
}

QPushButton* directButton(const QString& text, const char* name, bool filled) {
    auto* button = new QPushButton(text);
    button->setObjectName(directName(name));
    if (!filled) button->setProperty("appButton", QLatin1String("outlined"));
    button->setMinimumHeight(44);
    return button;
}

QWidget* directCard(const QString& title, QWidget* body, const char* name) {
    auto* card = new panels::SharedPanelSectionCard(
        {.colors = controls::SharedPanelColors::fromTheme(cards::cardTheme()), .title = title, .body = body});
    card->setObjectName(directName(name));
    return card;
}

struct StageTexts {
    const char* title;
    const char* text;
    bool working;
};

StageTexts stageTexts(Stage stage) {
    switch (stage) {
        case Stage::idle:
            return {"migrationDirectUpgradeStarting", "migrationDirectUpgradeStartingDescription", true};
        case Stage::backingUpAndImportingLocal:
            return {"migrationDirectUpgradeLocalTitle", "migrationDirectUpgradeLocalDescription", true};
        case Stage::upgradingAccount:
            return {"migrationDirectUpgradeAccountTitle", "migrationDirectUpgradeAccountDescription", true};
        case Stage::settingUpLogin:
            return {"migrationDirectUpgradeLoginSetupTitle", "migrationDirectUpgradeLoginSetupDescription",
                    false};
        case Stage::upgradingCloud:
            return {"migrationDirectUpgradeCloudTitle", "migrationDirectUpgradeCloudDescription", true};
        case Stage::accountActionRequired:
            return {"migrationDirectUpgradeAccountActionTitle",
                    "migrationDirectUpgradeAccountActionDescription", false};
        case Stage::completed:
            return {"migrationDirectUpgradeCompletedTitle", "migrationDirectUpgradeCompletedDescription",
                    false};
        case Stage::failed:
            break;
    }
    return {"migrationDirectUpgradeFailedTitle", "migrationDirectUpgradeFailedDescription", false};
}

}  // namespace

LegacyDirectUpgradePage::LegacyDirectUpgradePage(std::shared_ptr<LegacyDirectUpgradeCoordinator> coordinator,
                                                 LegacyDirectUpgradeNavigation navigation, QWidget* parent)
    : QWidget(parent), coordinator_(std::move(coordinator)), navigation_(std::move(navigation)) {
    setObjectName(directName("-page"));
    setProperty("appRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setProperty("appRole", QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 0, 4, 0);
    barRow->addWidget(directLabel(directText("migrationDirectUpgradeTitle"), "titleMedium", "-title"), 1,
                      Qt::AlignVCenter);
    auto* exit = new QToolButton(bar);
    exit->setObjectName(directName("-appbar-exit"));
    exit->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close));
    exit->setToolTip(directText("migrationDirectUpgradeExitTooltip"));
    exit->setAutoRaise(true);
    exit->setFixedSize(44, 44);
    connect(exit, &QToolButton::clicked, this,
            [this] { spawnLogged(_exitWithoutAccount(), QStringLiteral("[LegacyDirectUpgradePage] ")); });
    barRow->addWidget(exit, 0, Qt::AlignVCenter);
    root->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(16, 16, 16, 24);
    list->setSpacing(16);
    list->addWidget(directCard(directText("migrationDirectUpgradeProtectionTitle"),
                               directLabel(directText("migrationDirectUpgradeProtectionDescription"),
                                           "bodyMedium", "-protection-text"),
                               "-protection"));
    cardSlot_ = new QVBoxLayout;
    cardSlot_->setContentsMargins(0, 0, 0, 0);
    list->addLayout(cardSlot_);
    list->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    subscription_ = connect(coordinator_.get(), &LegacyDirectUpgradeCoordinator::changed, this,
                            &LegacyDirectUpgradePage::render, Qt::DirectConnection);
    render();
    // After the first frame; the coordinator ignores a run it already has or no longer needs.
    QTimer::singleShot(0, this, [this] {
        spawnLogged(coordinator_->run(), QStringLiteral("[LegacyDirectUpgradePage] run failed: "));
    });
}

LegacyDirectUpgradePage::~LegacyDirectUpgradePage() { disconnect(subscription_); }

QCoro::Task<void> LegacyDirectUpgradePage::_continueAfterLoginSetup() {
    const QPointer<LegacyDirectUpgradePage> page(this);
    const std::shared_ptr<LegacyDirectUpgradeCoordinator> coordinator = coordinator_;
    QCoro::Task<void> continuing = coordinator->continueAfterLoginSetup();
    co_await continuing;
    if (page && coordinator->state().stage == Stage::settingUpLogin && navigation_.toast)
        navigation_.toast(directText("migrationDirectUpgradeLoginSetupStillMissing"));
}

QCoro::Task<void> LegacyDirectUpgradePage::_exitWithoutAccount() {
    const QPointer<LegacyDirectUpgradePage> page(this);
    const std::shared_ptr<LegacyDirectUpgradeCoordinator> coordinator = coordinator_;
    try {
        QCoro::Task<void> skipping = coordinator->skipAccountUpgrade();
        co_await skipping;
    } catch (...) {
        // Leaving never waits on the stored progress.
    }
    if (page && navigation_.goHome) navigation_.goHome();
}

void LegacyDirectUpgradePage::render() {
    if (card_) {
        // Out of the page at once, deleted later: the button that led here may still be in its click.
        card_->hide();
        card_->setParent(nullptr);
        card_->deleteLater();
    }
    QWidget* card = stageCard();
    cardSlot_->addWidget(card);
    card->show();
    card_ = card;
    Q_EMIT rendered();
}

QWidget* LegacyDirectUpgradePage::stageCard() {
    const LegacyDirectUpgradeState& state = coordinator_->state();
    const StageTexts texts = stageTexts(state.stage);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QString text =
        state.stage == Stage::completed
            ? directText(texts.text,
                         {{QStringLiteral("works"),
                           QString::number(state.localMigration ? state.localMigration->readyWorkCount : 0)},
                          {QStringLiteral("cloud"), QString::number(state.cloudImportedCount)}})
            : directText(texts.text);
    column->addWidget(directLabel(text, "bodyMedium", "-stage-text"));
    if (texts.working) {
        auto* busy = new controls::AppBusyIndicator(32);
        busy->setObjectName(directName("-progress"));
        column->addWidget(busy, 0, Qt::AlignCenter);
    }
    column->addWidget(controls());
    QWidget* card = directCard(directText(texts.title), body, "-stage-card");
    card->setProperty("stage", int(state.stage));
    return card;
}

QWidget* LegacyDirectUpgradePage::controls() {
    const LegacyDirectUpgradeState& state = coordinator_->state();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto exitButton = [this](const char* label, const char* name) {
        QPushButton* button = directButton(directText(label), name, false);
        connect(button, &QPushButton::clicked, this,
                [this] { spawnLogged(_exitWithoutAccount(), QStringLiteral("[LegacyDirectUpgradePage] ")); });
        return button;
    };
    const auto recheck = [this] {
        spawnLogged(_continueAfterLoginSetup(), QStringLiteral("[LegacyDirectUpgradePage] "));
    };
    switch (state.stage) {
        case Stage::failed: {
            if (!state.code) break;
            column->addWidget(
                directLabel(directText("migrationLegacyErrorCode", {{QStringLiteral("code"), *state.code}}),
                            "bodySmall", "-code"));
            QPushButton* retry = directButton(directText("migrationDirectUpgradeRetry"), "-retry", true);
            connect(retry, &QPushButton::clicked, this, [this] {
                spawnLogged(coordinator_->run(), QStringLiteral("[LegacyDirectUpgradePage] retry failed: "));
            });
            column->addWidget(retry);
            column->addWidget(exitButton("migrationDirectUpgradeContinue", "-exit"));
            break;
        }
        case Stage::accountActionRequired: {
            QPushButton* account =
                directButton(directText("migrationDirectUpgradeAccountAction"), "-account", true);
            connect(account, &QPushButton::clicked, this, [this] {
                if (navigation_.pushLocation)
                    navigation_.pushLocation(QStringLiteral("/login?from=") +
                                             QString::fromLatin1(QUrl::toPercentEncoding(kLocation)));
            });
            column->addWidget(account);
            if (state.hasLegacyAccountEvidence) {
                column->addWidget(directLabel(directText("migrationDirectUpgradeAccountSkipHint"),
                                              "bodySmall", "-skip-hint"));
                column->addWidget(exitButton("migrationDirectUpgradeAccountSkip", "-skip-account"));
            } else {
                QPushButton* onward =
                    directButton(directText("migrationDirectUpgradeContinue"), "-continue", false);
                connect(onward, &QPushButton::clicked, this, [this] {
                    if (navigation_.goHome) navigation_.goHome();
                });
                column->addWidget(onward);
            }
            break;
        }
        case Stage::settingUpLogin: {
            QPushButton* setUp =
                directButton(directText("migrationDirectUpgradeLoginSetupAction"), "-login-setup", true);
            connect(setUp, &QPushButton::clicked, this, [this, recheck] {
                if (!navigation_.pushNamed) return;
                const QPointer<LegacyDirectUpgradePage> page(this);
                navigation_.pushNamed(QStringLiteral("user-security"), [page, recheck] {
                    if (page) recheck();
                });
            });
            column->addWidget(setUp);
            QPushButton* again =
                directButton(directText("migrationDirectUpgradeLoginSetupRecheck"), "-login-recheck", false);
            connect(again, &QPushButton::clicked, this, recheck);
            column->addWidget(again);
            column->addWidget(exitButton("migrationDirectUpgradeLoginSkip", "-login-skip"));
            break;
        }
        case Stage::completed: {
            if (state.code) {
                // A given-up cloud step is said, never shown as "0 cloud backups".
                QLabel* notice = directLabel(directText("migrationDirectUpgradeCloudNotRecovered",
                                                        {{QStringLiteral("code"), *state.code}}),
                                             "bodyMedium", "-cloud-not-recovered");
                notice->setStyleSheet(QStringLiteral("QLabel { color: %1; }")
                                          .arg(cards::cardTheme().scheme().error.name(QColor::HexArgb)));
                column->addWidget(notice);
                if (navigation_.cloudRecoveryAvailable && navigation_.pushNamed) {
                    QPushButton* recover =
                        directButton(directText("migrationCloudRecoveryTitle"), "-cloud-recovery", false);
                    connect(recover, &QPushButton::clicked, this, [this] {
                        navigation_.pushNamed(QStringLiteral("legacy-cloud-backup-recovery"), {});
                    });
                    column->addWidget(recover);
                }
            }
            QPushButton* done = directButton(directText("migrationDirectUpgradeContinue"), "-done", true);
            connect(done, &QPushButton::clicked, this, [this] {
                if (navigation_.goHome) navigation_.goHome();
            });
            column->addWidget(done);
            break;
        }
        case Stage::idle:
        case Stage::backingUpAndImportingLocal:
        case Stage::upgradingAccount:
        case Stage::upgradingCloud:
            break;
    }
    return box;
}

}  // namespace quillory::migration

#include "moc_legacy_direct_upgrade_page.cpp"
