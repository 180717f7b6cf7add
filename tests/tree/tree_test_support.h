// Helpers shared by the tree tests: a temporary installation, the fixture workspace and closing
// modal boxes.
#pragma once

#include <QMessageBox>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QAbstractItemModel;
class QSignalSpy;

namespace TreeTestSupport {

// Makes a temporary installation root the working directory for the rest of the
// process, so that the definition directory is <root>/zef/. Call it before
// anything asks for the definition directory.
void useTemporaryInstallation();
QString definitionPath(const QString &fileName = QString());
// Empties the definition directory and the process-wide root, then copies the fixture workspace in.
void resetWorkspace();
void clearRoot();
void writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);

// The index of the node reached by a path of names such as "module_orders.zef/order/history".
QModelIndex indexAt(const QAbstractItemModel &model, const QString &path);
// Every node below parent, one "name" per line and indented by depth, for comparing trees.
QString describe(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex(),
                 int depth = 0);
// The log lines a spy on signalLog recorded, as "<type>: <text>".
QStringList logLines(const QSignalSpy &spy);

// Answers every modal message box that opens while it lives with one button
// and remembers the texts, so that no test is ever left waiting for a box.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    explicit ModalAnswerer(QMessageBox::StandardButton answer);

    const QStringList &texts() const;
    // The informative texts of the boxes, in the same order.
    const QStringList &details() const;

private:
    void answer();

    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
    QStringList m_texts;
    QStringList m_details;
};

} // namespace TreeTestSupport
