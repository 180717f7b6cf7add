// The "Language" menu: the user's choice of interface language, applied at the next start.
#pragma once

#include "tree/log_type.h"

#include <QMenu>
#include <QString>

class QActionGroup;

class LanguageMenu : public QMenu {
    Q_OBJECT
public:
    // current is the language of this run; the choice goes into settingsFile.
    LanguageMenu(const QString &current, const QString &settingsFile, QWidget *parent = nullptr);

signals:
    void signalLog(logType type, QString text);

private:
    void addLanguage(const QString &code, const QString &name, const QString &current);
    void slotChoose(QAction *action);

    QString m_settingsFile;
    QActionGroup *m_group;
    // The choice the settings file holds; a failed write falls back to it.
    QAction *m_saved = nullptr;
};
