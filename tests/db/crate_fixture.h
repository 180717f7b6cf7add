#pragma once
// The type the review tests push, change and review: a label and a weight, with one row stored.

#include "db_installation.h"
#include "test_database.h"

#include <QJsonArray>
#include <QString>

namespace CrateFixture {

inline const QString crate = QStringLiteral("crate");

// The crate's label and weight, and more fields after them.
QJsonArray crateFields(const QJsonArray &more = {});

// Pushes the crate with one row, then writes its definition with fields, not pushed.
void pushCrateThenChange(DbInstallation &installation, TestDatabase &database,
                         const QJsonArray &fields);

} // namespace CrateFixture
