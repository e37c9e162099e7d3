#pragma once
// The console's questions and its run log: the reject note, the source form
// (checked only when confirmed) and the runs of one source in a sheet that
// opens at 60 % of the window's height and is dragged between 30 and 90 %.

#include "features/call_for_works/data/call_admin_repository.h"
#include "features/call_for_works/presentation/call_record_model.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace quillory::calls {

class CallFormField;
class CallStatePanel;

// What the source form gives on confirm.
struct CallSourceForm {
    QString name;
    QString instructionPrompt;
    QString trustLevel;
    qint64 pollIntervalMinutes = 360;
};

// The reject dialog: the note typed (possibly empty), or none when cancelled.
QCoro::Task<std::optional<QString>> askCallRejectNote(QWidget* anchor);

// The form's fields; confirm checks name and prompt and gives the result.
class CallSourceFormBody final : public QWidget {
    Q_OBJECT

public:
    explicit CallSourceFormBody(const std::optional<CallSourceAdmin>& source, QWidget* parent = nullptr);
    // The result when name and prompt are set; otherwise none, with the errors shown.
    std::optional<CallSourceForm> confirm();

    QLineEdit* name() const { return name_; }
    QPlainTextEdit* prompt() const { return prompt_; }
    QComboBox* trust() const { return trust_; }
    QLineEdit* interval() const { return interval_; }

private:
    QLineEdit* name_;
    QPlainTextEdit* prompt_;
    QComboBox* trust_;
    QLineEdit* interval_;
    CallFormField* nameField_;
    CallFormField* promptField_;
};

// The source form dialog, empty to create or filled from the source to edit.
QCoro::Task<std::optional<CallSourceForm>> askCallSourceForm(QWidget* anchor, std::optional<CallSourceAdmin> source);

// The runs of one source: loaded when shown, with retry on failure.
class CallRunLogBody final : public QWidget {
    Q_OBJECT

public:
    CallRunLogBody(std::shared_ptr<CallAdminRepository> repository, CallSourceAdmin source, QWidget* parent = nullptr);
    bool isLoading() const { return loading_; }
    const CallRecordModel<CallSourceRunAdmin>& runs() const { return *runs_; }
    void reload();

Q_SIGNALS:
    void settled();
    // The handle was dragged by this many pixels.
    void dragged(int deltaY);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> load();
    void showState();

    std::shared_ptr<CallAdminRepository> repository_;
    CallSourceAdmin source_;
    QWidget* handle_;
    QStackedWidget* stack_;
    CallStatePanel* errorPanel_;
    CallRecordModel<CallSourceRunAdmin>* runs_;
    bool loading_ = true;
    std::optional<QString> error_;
    std::optional<int> dragFrom_;
};

// The sheet's height within the window: 60 % at first, dragged between 30 and 90 %.
double callRunLogFraction(double current, int deltaY, int windowHeight);

// Shows the run log until it is closed.
QCoro::Task<void> showCallRunLog(QWidget* anchor, std::shared_ptr<CallAdminRepository> repository, CallSourceAdmin source);

}  // namespace quillory::calls
