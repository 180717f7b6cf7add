// The main window's log: one row per reported line, with the icon of its log type and the time.
#pragma once

#include "tree/log_type.h"

#include <QByteArray>
#include <QString>
#include <QTableWidget>

class LogTable : public QTableWidget {
    Q_OBJECT
public:
    explicit LogTable(QWidget *parent = nullptr);

    // The icon of a log type; an unknown type shows the Info icon.
    static QString iconResource(int type);

    void addRecord(logType type, const QString &text);
    // The saved form: "date and time|description" and a line feed per row, in UTF-8.
    QByteArray savedText() const;
    void clearRecords();
};
