// A temporary installation, made the working directory, whose definition directory holds a
// generated workspace.
#pragma once

class QTemporaryDir;

// False, said on standard error, when the installation could not be set up or the generator
// failed.
bool prepareGeneratedInstallation(const QTemporaryDir &installation, int typeCount);
