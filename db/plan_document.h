// A plan as programs read it: what was planned against which database, the digest of the state it
// was made from, and each step with its risk and SQL; written by --plan --format json and read
// back by --apply-plan.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class PlanDocument {
public:
    // Raised when a field changes its meaning.
    static const int currentFormat = 1;

    struct Step {
        // Empty for the catalogue's own rows and tables left by gone types.
        QString type;
        QString table;
        QString column;
        QString kind;
        // "none", "data loss" or "fails".
        QString risk;
        QString reason;
        QString sql;
        // Undoes a change made to the table outside zef.exe.
        bool drift = false;
    };

    // The database, without its password.
    QString database;
    // Every type of the definition directory, or one type of a module file.
    bool allTypes = true;
    QString moduleFile;
    QString typeName;
    bool allowDataLoss = false;
    QByteArray digest;
    QStringList errors;
    // The "[!]" lines of the plan.
    QStringList messages;
    QList<Step> steps;

    // True when the plan can be applied: no errors and no step that fails.
    bool applicable() const;
    bool losesData() const;
    QByteArray toJson() const;
    // False, with error set, for anything but a plan of the current format.
    static bool fromJson(const QByteArray &json, PlanDocument &out, QString &error);
};
