// A plan as programs read it: what was planned against which database, the digest of the state it
// was made from, and each step with its risk and SQL; written by zef.exe --plan --format json,
// reviewed by the window and read back by --apply-plan.
#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

class PlanDocument {
public:
    // Raised when a field changes its meaning.
    static const int currentFormat = 1;

    // What a step does. A plan names the kind in English, for programs; every step on the
    // catalogue's own tables is named "catalogue" there.
    enum class Kind {
        Catalogue,
        CreateCatalogue,
        RecordTable,
        CreateTable,
        AddColumn,
        ChangeType,
        SetDefault,
        DropDefault,
        FillNulls,
        SetNotNull,
        DropNotNull,
        DropColumn,
        EditTableDefinition,
        RebuildTable,
        DropTable
    };
    static QLatin1String kindName(Kind kind);
    // A kind's name in the user's language; a name this program does not know (from a newer
    // zef.exe) as the plan gives it.
    static QString kindText(const QString &name);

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

        bool operator==(const Step &other) const {
            return type == other.type && table == other.table && column == other.column &&
                   kind == other.kind && risk == other.risk && reason == other.reason &&
                   sql == other.sql && drift == other.drift;
        }
        bool operator!=(const Step &other) const { return !(*this == other); }
    };

    // The line --apply-plan prints on standard output, whatever the language, when it refuses a
    // plan because the database or the definitions changed since the plan was made.
    static QLatin1String staleMarker();

    // The database, without its password.
    QString database;
    // Every type of the definition directory, or one type of a module file.
    bool allTypes = true;
    QString moduleFile;
    QString typeName;
    bool allowDataLoss = false;
    // Empty when errors kept the plan from being made.
    QByteArray digest;
    QStringList errors;
    // The "[!]" lines of the plan.
    QStringList messages;
    QList<Step> steps;

    // True when the plan can be applied: no errors and no step that fails.
    bool applicable() const;
    bool losesData() const;
    // Nothing to change and nothing in the way.
    bool isEmpty() const;
    // The steps of a risk, in the order the push runs them.
    QList<Step> stepsAt(Step::Risk risk) const;
    // Every statement of the plan, each ending with a semicolon, as a .sql file holds them.
    QString script() const;
    // The statements of some steps in that form.
    static QString script(const QList<Step> &steps);
    QByteArray toJson() const;
    // False, with error set, for anything but a plan of the current format.
    static bool fromJson(const QByteArray &json, PlanDocument &out, QString &error);
};
