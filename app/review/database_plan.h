// The plan zef.exe prints with --plan --format json, as the window reviews it. The window does not
// link the database library, so it reads the few fields it shows here.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class DatabasePlan {
public:
    struct Step {
        enum class Risk { None, DataLoss, Fails };

        // Empty for the catalogue's own rows and tables left by gone types.
        QString type;
        QString table;
        QString column;
        QString kind;
        Risk risk = Risk::None;
        QString reason;
        QString sql;
        // Undoes a change made to the table outside zef.exe.
        bool drift = false;
    };

    QStringList errors;
    QList<Step> steps;

    // False, with error set, for anything but a plan of the format this window knows.
    static bool fromJson(const QByteArray &json, DatabasePlan &out, QString &error);

    bool isEmpty() const;
    // The steps of a risk, in the order the push runs them.
    QList<Step> stepsAt(Step::Risk risk) const;
    // Every statement of the plan, each ending with a semicolon, as a .sql file holds them.
    QString script() const;
};
