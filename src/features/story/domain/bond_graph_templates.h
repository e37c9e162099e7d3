#pragma once
// The built-in bond (relationship) graph templates: a protagonist and two
// related characters, each with the turning points of the relationship and
// the rhythm beat each one belongs to. The seed links an event to the minor
// beat whose label equals its rhythm point.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace quillory::story {

// In this order; the graph payload stores the value text.
enum class BondGraphAxis { growth, territory, plot, rank };

// "growth", "territory", "plot" or "rank".
QString bondGraphAxisText(BondGraphAxis axis);

struct BondEventTemplate {
    QString id;
    QString title;
    QString description;
    QString rhythmPoint;
    std::optional<QString> location;
    std::optional<QString> chapterRange;
};

struct BondCharacterTemplate {
    QString id;
    QString name;
    QString role;
    quint32 color = 0;  // ARGB
    std::vector<BondEventTemplate> events;
};

struct BondGraphTemplate {
    QString id;
    QString title;
    BondGraphAxis axis = BondGraphAxis::growth;
    QString description;
    QString protagonistName;
    quint32 protagonistColor = 0;  // ARGB
    std::vector<BondCharacterTemplate> characters;
};

// In list order; the first is the default.
const std::vector<BondGraphTemplate>& bondGraphTemplates();

// The first template whose id equals the id exactly; the first template
// for no id or an unknown one.
const BondGraphTemplate& findBondTemplateOrDefault(const std::optional<QString>& templateId);

}  // namespace quillory::story
