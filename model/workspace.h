// The definition directory of the current system and loading it into the definition tree.
#pragma once

#include "read_problem.h"

#include <QDir>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <filesystem>
#include <string>

class TreeObject;

// <root>/zef/<system type>; an empty system type leaves <root>/zef/.
QString definitionDirectoryFor(const std::filesystem::path &root, const std::string &systemType);
// The definition directory of this installation, computed once per process.
QString definitionDirectory();

// Appends the module files of directory (in its listing order), resolves the
// links of all types, then appends the chain files; every node ends unchanged.
// A file that cannot be read as a whole, and every element the readers skip, is
// appended to problems; an unreadable module also keeps its reason itself.
void loadWorkspace(const QSharedPointer<TreeObject> &root, QDir directory,
                   QList<ReadProblem> *problems = nullptr);
// Reads one module file ("*.zef") or chain file as the loader does, without resolving links; null
// for a chain file that the loader would leave out (its reason is appended to problems).
QSharedPointer<TreeObject> loadDefinitionFile(const QFileInfo &entry,
                                              QList<ReadProblem> *problems = nullptr);
