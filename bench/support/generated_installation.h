// A temporary installation, made the working directory, whose definition directory holds a
// generated workspace.
#pragma once

class QTemporaryDir;

// False when the installation could not be set up or the generator failed.
bool prepareGeneratedInstallation(const QTemporaryDir &installation, int typeCount);
