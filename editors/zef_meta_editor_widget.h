// The "Meta" tab: a type's metadata as JSON text, applied as a pending edit or restored.
#pragma once

#include <QSharedPointer>
#include <QTabWidget>

#include <boost/json/value.hpp>

class QPlainTextEdit;
class QPushButton;
class ZefMetaDataNew;

class ZefMetaEditorWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit ZefMetaEditorWidget(QWidget *parent = nullptr);

    // Shows the object's stored value; null empties the editor.
    void setMetaData(const QSharedPointer<ZefMetaDataNew> &metaData);
    // The same object again, after a change elsewhere or to the node: text typed and not applied
    // stays, any other text shows the stored value again as a restore does.
    void refresh();
    // Text typed since it was last shown or applied.
    bool hasUnappliedText() const;
    // Asks whether to apply text typed and not applied before it goes.
    void settleUnappliedText();
    QSharedPointer<ZefMetaDataNew> metaData() const;
    QPlainTextEdit *textEdit() const;

    // The deepest nesting of objects and arrays a metadata value may have so
    // that its module file still reads back.
    static int maxMetaDepth();
    // Objects and arrays nested in value, counting value itself.
    static int nestingDepth(const boost::json::value &value);

signals:
    // Right before an "Apply" replaces the pending edit, so that the value it replaces is known.
    void signalApplying();
    void dataChanged();

public slots:
    void restore();
    void apply();

private:
    QPlainTextEdit *m_text;
    QPushButton *m_apply;
    QPushButton *m_restore;
    QSharedPointer<ZefMetaDataNew> m_metaData;
};
