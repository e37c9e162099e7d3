#pragma once
// The built-in power ladders: stages with a power value on one scale from 1
// to 100, rising strictly. Only the ids, stage names and values are read.

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace quillory::story {

struct PowerStageTemplate {
    QString name;
    int powerValue = 1;
    std::optional<QString> shortName;
};

struct PowerGraphTemplate {
    QString templateId;
    QString displayName;
    QString description;
    QString referenceWorks;
    std::vector<PowerStageTemplate> stages;
};

// In list order; the first is the default.
const std::vector<PowerGraphTemplate>& powerGraphTemplates();

// The template whose id equals the id exactly, or the first one.
const PowerGraphTemplate& findPowerTemplateOrDefault(QStringView templateId);

// The text a seeded stage entry holds: "<name>（战力 <value>/100）".
QString powerStageSeedText(const PowerStageTemplate& stage);

}  // namespace quillory::story
