// The "Language" menu: the user's choice of interface language, applied at the next start.
#include "app/language_menu.h"

#include "app/user_language.h"

#include <QActionGroup>

LanguageMenu::LanguageMenu(const QString &current, const QString &settingsFile, QWidget *parent)
    : QMenu(QObject::tr("Language"), parent), m_settingsFile(settingsFile),
      m_group(new QActionGroup(this)) {
    setObjectName(QStringLiteral("languageMenu"));
    // Each language is offered in its own name, so that a user who cannot read the
    // current one still finds theirs.
    addLanguage(QStringLiteral("eng"), QObject::tr("English"), current);
    addLanguage(QStringLiteral("rus"), QObject::tr("Русский"), current);
    // Without a setting of its own the editor shows English.
    if (!m_group->checkedAction())
        m_group->actions().constFirst()->setChecked(true);
    m_saved = m_group->checkedAction();
    connect(m_group, &QActionGroup::triggered, this, &LanguageMenu::slotChoose);
}

void LanguageMenu::addLanguage(const QString &code, const QString &name, const QString &current) {
    QAction *action = addAction(name);
    action->setData(code);
    action->setCheckable(true);
    action->setChecked(code == current);
    m_group->addAction(action);
}

void LanguageMenu::slotChoose(QAction *action) {
    QString error;
    if (!UserLanguage::write(m_settingsFile, action->data().toString(), &error)) {
        m_saved->setChecked(true);
        emit signalLog(Error, QObject::tr("The language was not saved: %1").arg(error));
        return;
    }
    m_saved = action;
    emit signalLog(Info, QObject::tr("The interface language changes at the next start"));
}
