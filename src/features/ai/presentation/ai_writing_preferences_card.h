#pragma once
// The author's default writing parameters of one editor action, as chips on
// the AI settings page. The card edits nothing itself: a tap hands the page a
// changed copy of the preferences, and the page gives the card what it stores.

#include "features/ai/domain/ai_writing_preferences.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace quillory::controls {
class AppChip;
}

namespace quillory::ai {

// "aiWritingPolish…" of a polish mode; "natural" for any other id.
QString aiPolishLabel(const QString& id);
// "aiWritingContinue…" of a continue focus; "auto" for any other id.
QString aiContinueFocusLabel(const QString& id);

// A title above a wrapping row of number chips. Numbers compare by value, so 2 selects the chip of 2.0.
class AiNumberChoices : public QWidget {
    Q_OBJECT

public:
    struct Params {
        QString title;
        std::vector<double> values;
        double selected = 0;
        std::function<void(double)> onSelected;
        QString suffix;
        // Without one: the value's decimal text followed by the suffix.
        std::function<QString(double)> labelBuilder;
    };

    explicit AiNumberChoices(Params params, QWidget* parent = nullptr);

    void setSelected(double value);
    const QList<controls::AppChip*>& chips() const { return chips_; }

private:
    Params params_;
    QList<controls::AppChip*> chips_;
};

// A title above a wrapping row of chips of ids.
class AiStringChoices : public QWidget {
    Q_OBJECT

public:
    struct Params {
        QString title;
        QStringList values;
        QString selected;
        std::function<QString(const QString&)> labelBuilder;
        std::function<void(const QString&)> onSelected;
    };

    explicit AiStringChoices(Params params, QWidget* parent = nullptr);

    void setSelected(const QString& value);
    const QList<controls::AppChip*>& chips() const { return chips_; }

private:
    Params params_;
    QList<controls::AppChip*> chips_;
};

// Wraps a body in the page's card under a title.
using AiSettingsFrameBuilder = std::function<QWidget*(const QString& title, QWidget* body)>;

class AiWritingPreferencesCard : public QWidget {
    Q_OBJECT

public:
    // An action outside the five editor writing actions gets the titled card with an empty body.
    AiWritingPreferencesCard(const AiWritingPreferences& preferences, QString actionId,
                             const AiSettingsFrameBuilder& frameBuilder,
                             std::function<void(const AiWritingPreferences&)> onChanged, QWidget* parent = nullptr);

    const AiWritingPreferences& preferences() const { return preferences_; }
    void setPreferences(const AiWritingPreferences& preferences);
    // The choice rows of the body, in order; none for "nextHint" and other actions.
    const QList<QWidget*>& choiceRows() const { return rows_; }

private:
    QWidget* buildBody();
    void change(const AiWritingPreferenceChanges& changes) const;

    AiWritingPreferences preferences_;
    QString actionId_;
    std::function<void(const AiWritingPreferences&)> onChanged_;
    QList<QWidget*> rows_;
};

}  // namespace quillory::ai
