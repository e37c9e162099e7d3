#pragma once
// The AI settings page over a real database file, shown in a window that also
// hosts its notices, driven by the object names of its controls.

#include "task_runner.h"

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/presentation/ai_prompt_config_page.h"
#include "features/ai/presentation/ai_recipe_source_cards.h"
#include "features/ai/presentation/ai_settings_group_view.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace quillory::ai::config_test {

struct ConfigRig {
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<AiPromptConfigStore> store = std::make_shared<AiPromptConfigStore>(db);
    QWidget window;
    QList<std::chrono::milliseconds> toastTimes;
    std::shared_ptr<app::AppToastService> toasts = std::make_shared<app::AppToastService>(
        [this] { return &window; },
        [this](QObject*, std::chrono::milliseconds delay, std::function<void()>) { toastTimes << delay; });
    QPointer<AiPromptConfigPage> page;

    ConfigRig() {
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(1100, 900);
    }
    ~ConfigRig() {
        delete page;
        db->close();
    }

    // Shows a new page and waits for its first load.
    void open() {
        page = new AiPromptConfigPage(store, toasts, {}, &window);
        window.layout()->addWidget(page);
        window.show();
        QTRY_VERIFY(!page->isLoading());
    }
    void close() { delete page; }

    void sql(const QString& statement) { quillory::test::run(db->execute(statement)); }
    void put(const QString& key, const QString& valueJson) {
        quillory::test::run(
            db->upsert(database::AppSettingsEntriesCompanion{.key = key, .valueJson = valueJson, .updatedAt = 1}));
    }
    // Key to stored JSON text.
    QMap<QString, QString> rows() {
        QMap<QString, QString> stored;
        for (const database::AppSettingsEntry& row :
             quillory::test::run(db->selectRows<database::AppSettingsEntry>(QStringLiteral("ORDER BY key")))) {
            stored.insert(row.key, row.valueJson);
        }
        return stored;
    }

    template <class T>
    T* find(const QString& name) const {
        for (T* candidate : page->findChildren<T*>(name)) {
            if (candidate->isVisibleTo(page)) return candidate;
        }
        return nullptr;
    }
    void press(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        QVERIFY2(button != nullptr, qPrintable(name));
        // A button the page just built shows on a later turn, and a click
        // goes to what is shown where it lands, as a user's does.
        QTRY_VERIFY2(button->isVisible(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void waitIdle() { QTRY_VERIFY(!page->isWriting()); }
    void save() {
        press(QStringLiteral("ai-prompt-save-button"));
        waitIdle();
    }
    // Opens a top tab and, when given, an action of its selector.
    void showGroup(int index, const QString& actionId = {}) {
        press(QStringLiteral("ai-prompt-config-group-tab-%1").arg(index));
        QCOMPARE(page->currentGroup(), index);
        if (!actionId.isEmpty()) press(QStringLiteral("ai-prompt-config-action-tab-") + actionId);
    }
    // The shown row of a source inside a card.
    AiSourceRow* row(const QString& card, const QString& key) const {
        auto* shown = find<AiRecipeSourcesCard>(card);
        return shown != nullptr ? shown->row(key) : nullptr;
    }
    QStringList toastTexts(const char* labelName) const {
        QStringList texts;
        for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
            if (auto* label = card->findChild<QLabel*>(QString::fromLatin1(labelName))) texts << label->text();
        }
        return texts;
    }
};

}  // namespace quillory::ai::config_test
