// The type the review tests push, change and review: a label and a weight, with one row stored.
#include "crate_fixture.h"

#include <QtTest>

namespace CrateFixture {

QJsonArray crateFields(const QJsonArray &more) {
    QJsonArray fields{DbInstallation::field(QStringLiteral("label"), QStringLiteral("string")),
                      DbInstallation::field(QStringLiteral("weight_kg"))};
    for (const QJsonValue &field : more)
        fields.append(field);
    return fields;
}

void pushCrateThenChange(DbInstallation &installation, TestDatabase &database,
                         const QJsonArray &fields) {
    installation.writeModule(QStringLiteral("module_store.zef"),
                             {DbInstallation::type(crate, crateFields())});
    QCOMPARE(installation.run({QStringLiteral("-x")}).exitCode, 0);
    QVERIFY(
        database.execute(QStringLiteral("INSERT INTO crate (label, weight_kg) VALUES ('a', 3)")));
    installation.writeModule(QStringLiteral("module_store.zef"),
                             {DbInstallation::type(crate, fields)});
}

} // namespace CrateFixture
