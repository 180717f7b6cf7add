// Helpers shared by the editor tests: the fixture workspace with the editors' own files.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace EditorTestSupport {

// The tree tests' workspace plus a module with sized, typed and slave types and a
// chain that names a type nobody has.
void resetWorkspace();
QString fixture(const QString &name);
// A list of Latin-1 texts, for expected values.
QStringList strings(std::initializer_list<const char *> texts);

} // namespace EditorTestSupport
