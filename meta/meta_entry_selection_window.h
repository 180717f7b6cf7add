// Window that lets the user tick entries of a dictionary or enumeration for a ","-joined text.
#pragma once

#include "meta/meta_line_edit_window.h"

#include <QStringList>

class QStandardItemModel;
class ZefCustomTypeModel;

class MetaEntrySelectionWindow : public MetaLineEditWindow {
    Q_OBJECT

public:
    // One row per entry; an entry starts ticked when it is one of the target's ","-separated
    // texts.
    MetaEntrySelectionWindow(QLineEdit *target, const QStringList &entries);

    // Rows are the entry names of the custom type typeName (the top-level custom types when
    // there is no such type).
    static MetaEntrySelectionWindow *openEntrySelection(QLineEdit *target,
                                                        const ZefCustomTypeModel *customTypes,
                                                        const QString &typeName);
    // Rows are the value texts of those entries of the dictionary or enumeration typeName whose
    // names are in the ","-separated allowedEntries.
    static MetaEntrySelectionWindow *openDictionaryValues(QLineEdit *target,
                                                          const ZefCustomTypeModel *customTypes,
                                                          const QString &typeName,
                                                          const QString &allowedEntries);

protected:
    QString result() const override;

private:
    static MetaEntrySelectionWindow *openWith(QLineEdit *target, const QStringList &entries);

    QStandardItemModel *m_entries;
};
