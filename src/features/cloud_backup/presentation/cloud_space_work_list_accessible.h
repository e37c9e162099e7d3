#pragma once
// What screen readers meet of the cloud space's list: the view, with one
// push button child per tile button, named "cloud-space-<action>-<workId>",
// described by its label, and pressed by its action.

class QAccessibleInterface;
class QObject;
class QString;

namespace quillory::cloud_backup {

// The accessibility factory of CloudSpaceWorkList; installed once.
QAccessibleInterface* cloudSpaceWorkListAccessible(const QString& className, QObject* object);

}  // namespace quillory::cloud_backup
