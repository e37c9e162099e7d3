#pragma once
// The built-in faction templates: regions with their factions that a seed
// writes into the world graph, each with the organisation it follows. Only
// the ids and the region and faction seeds are read by operations.

#include "features/story/domain/faction_alignment.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace quillory::story {

struct FactionRoleSlot {
    QString rankName;
    // -1 means unlimited.
    int headcount = 1;
    QStringList dutyKeywords;
};

struct FactionTierTemplate {
    QString tierName;
    std::vector<FactionRoleSlot> roleSlots;
};

struct FactionOrganizationTemplate {
    QString organizationTemplateId;
    QString displayName;
    QString description;
    QString referenceWorks;
    std::vector<FactionTierTemplate> tiers;
};

struct FactionSeed {
    QString name;
    QString description;
    int influence = 50;
    FactionAlignment alignment = FactionAlignment::neutral;
};

struct FactionRegionSeed {
    QString name;
    QString description;
    std::vector<FactionSeed> factions;
};

struct FactionGraphTemplate {
    QString templateId;
    QString displayName;
    QString description;
    QString referenceWorks;
    FactionOrganizationTemplate organization;
    std::vector<FactionRegionSeed> regions;
};

// In list order; the first is the default.
const std::vector<FactionGraphTemplate>& factionGraphTemplates();

// The template whose id equals the id exactly, or nothing.
const FactionGraphTemplate* findFactionTemplate(QStringView templateId);
// That template, or the first one.
const FactionGraphTemplate& findFactionTemplateOrDefault(QStringView templateId);

}  // namespace quillory::story
