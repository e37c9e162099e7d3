#pragma once
// The AI settings kept in the application's settings table under keys that
// begin with "ai.". Reading never fails: a missing row, unreadable JSON or a
// value of the wrong kind gives the built-in default. The store holds no
// state, so every load reads the table afresh.

#include <QCoroTask>

#include <memory>

namespace quillory::database {
class AppDatabase;
}

namespace quillory::ai {

class AiPromptConfigStore {
public:
    explicit AiPromptConfigStore(std::shared_ptr<database::AppDatabase> db);

    // The master switch of the AI features: "enabled" of the entry
    // "ai.enabled"; true unless it is the boolean false.
    QCoro::Task<bool> loadAiEnabled() const;

private:
    std::shared_ptr<database::AppDatabase> db_;
};

}  // namespace quillory::ai
