#pragma once
// The what's-new view: the installed version, the release note of that
// version and, on demand, the notes of the other releases. It loads once
// when built; only its retry button loads again.

#include "features/settings/domain/settings_update_info.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractScrollArea;
class QVBoxLayout;

namespace quillory::settings {

class ReleaseNotesBody;
class SettingsUpdateService;

class SettingsChangelogSection final : public QWidget {
    Q_OBJECT

public:
    // updateService may be null: the view then shows the load failure.
    SettingsChangelogSection(QString installedVersion, QString buildNumber,
                             std::shared_ptr<SettingsUpdateService> updateService, QWidget* parent = nullptr);
    ~SettingsChangelogSection() override;

    bool isLoading() const { return loading_; }
    bool hasFailed() const { return failed_; }
    bool isHistoryExpanded() const { return historyExpanded_; }
    const QList<SettingsReleaseNote>& notes() const { return notes_; }

    // The installed version's note, else the first; none without notes.
    std::optional<SettingsReleaseNote> currentNote() const;
    // Every other note, in the server's order.
    QList<SettingsReleaseNote> history() const;

    QCoro::Task<void> load();

Q_SIGNALS:
    void settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildState();
    void toggleHistory();
    // Lays out the history notes within a view's height of what the enclosing
    // scroll area shows (all of them outside one); the rest keep estimates.
    void realizeHistoryNearView();
    void scheduleHistoryRealizing();
    QAbstractScrollArea* enclosingScrollArea() const;

    QString installedVersion_;
    std::shared_ptr<SettingsUpdateService> updateService_;
    QList<SettingsReleaseNote> notes_;
    bool loading_ = true;
    bool failed_ = false;
    bool historyExpanded_ = false;
    QWidget* stateArea_ = nullptr;
    QVBoxLayout* stateLayout_ = nullptr;
    QList<QPointer<ReleaseNotesBody>> historyBodies_;
    QPointer<QAbstractScrollArea> watchedScrollArea_;
    bool realizing_ = false;
    bool realizingQueued_ = false;
};

// "v1.2.0 · 2026-03-01 09:30": the label and the local release time, each when present.
QString releaseNoteMeta(const QString& versionLabel, const std::optional<QDateTime>& releasedAt);

}  // namespace quillory::settings
