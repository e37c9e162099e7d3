#pragma once
// The pages of one bond relationship lane: its events, its relationship
// fields and one event, each built from the route's path over the
// registry's story repository.

#include "shell/app_route.h"

class QWidget;

namespace quillory::app {

QWidget* buildLibraryBondEventsRoutePage(const AppRouteBuildContext& context);
QWidget* buildLibraryBondRelationshipEditRoutePage(const AppRouteBuildContext& context);
QWidget* buildLibraryBondEventEditRoutePage(const AppRouteBuildContext& context);

}  // namespace quillory::app
