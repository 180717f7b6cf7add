// A type's free-form metadata JSON value, with the edit the Meta tab has applied but not yet saved.
#pragma once

#include <QObject>

#include <boost/json/value.hpp>

class ZefMetaDataNew : public QObject {
    Q_OBJECT
public:
    explicit ZefMetaDataNew(QObject *parent = nullptr);

    const boost::json::value &value() const;
    void setValue(boost::json::value value);

    bool hasPendingEdit() const;
    const boost::json::value &pendingEdit() const;
    void setPendingEdit(boost::json::value edit);
    // Back to no pending edit, as before an "Apply" that is taken back.
    void dropPendingEdit();
    // Makes the pending edit the value; called when the type is written.
    void commitPendingEdit();

private:
    boost::json::value m_value;
    boost::json::value m_pendingEdit;
    bool m_editPending = false;
};
