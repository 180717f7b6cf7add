// The kinds of log rows that the tree, the main window and the database runner report.
#pragma once

#include <QMetaType>

enum logType : int { Error = 0, Warning = 1, Info = 2, Save = 3, SaveToDB = 4, Success = 5 };

Q_DECLARE_METATYPE(logType)
