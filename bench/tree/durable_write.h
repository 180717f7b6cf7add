// The reference for saving: the same bytes written as durably as the editor writes them, with
// nothing of the editor in between.
#pragma once

#include <QByteArray>
#include <QString>

// Writes content to a temporary file beside path, syncs its data and renames it over path.
bool writeDurably(const QString &path, const QByteArray &content);
