/*
 * Keeps the state of one list's read: begin() marks and numbers it, finish() stores its outcome
 * and signals, and loaded() waits for that signal. listReadStateBody() turns the same state into
 * what a page shows instead of rows.
 */
#include "features/ai/presentation/ai_list_read.h"

#include "shared/controls/app_busy_indicator.h"

#include <QCoroSignal>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::ai {

AiListRead::AiListRead(QObject* parent) : QObject(parent) {}

int AiListRead::begin() {
    loading_ = true;
    failure_.reset();
    // The new number makes older answers stale: once read 2 has begun, await() drops the answer of
    // read 1.
    return ++generation_;
}

void AiListRead::finish(std::optional<QString> failure) {
    // Both fields are settled before the signal, since its receivers read them.
    failure_ = std::move(failure);
    loading_ = false;
    Q_EMIT ended();
}

QCoro::Task<void> AiListRead::loaded() {
    const QPointer<AiListRead> self(this);
    // A loop, because another read may have begun by the time the wait resumes.
    while (self && loading_) {
        auto finished = qCoro(this, &AiListRead::ended);
        co_await finished;
    }
}

QWidget* listReadStateBody(const AiListRead& read, const char* failureName) {
    if (read.isLoading()) {
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        layout->addStretch(1);
        layout->addWidget(new controls::AppBusyIndicator(32, body), 0, Qt::AlignCenter);
        layout->addStretch(1);
        return body;
    }
    if (!read.failure()) return nullptr;
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    auto* failure = new QLabel(*read.failure(), body);
    failure->setTextFormat(Qt::PlainText);
    failure->setWordWrap(true);
    failure->setProperty("appText", QStringLiteral("bodyMedium"));
    failure->setObjectName(QString::fromLatin1(failureName));
    failure->setAlignment(Qt::AlignCenter);
    layout->addWidget(failure, 1);
    return body;
}

}  // namespace quillory::ai

#include "moc_ai_list_read.cpp"
