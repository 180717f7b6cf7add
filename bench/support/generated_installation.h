// A temporary installation whose definition directory the workspace generator fills.
#pragma once

class QTemporaryDir;

// Makes installation the working root and generates typeCount types into its definition
// directory; false when either fails.
bool prepareGeneratedInstallation(const QTemporaryDir &installation, int typeCount);
