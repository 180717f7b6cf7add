// A type's free-form metadata JSON value, with the edit the Meta tab has applied but not yet saved.
#include "zef_meta_data_new.h"

ZefMetaDataNew::ZefMetaDataNew(QObject *parent) : QObject(parent), m_value(boost::json::object()) {}

const boost::json::value &ZefMetaDataNew::value() const {
    return m_value;
}

void ZefMetaDataNew::setValue(boost::json::value value) {
    m_value = std::move(value);
}

bool ZefMetaDataNew::hasPendingEdit() const {
    return m_editPending;
}

const boost::json::value &ZefMetaDataNew::pendingEdit() const {
    return m_pendingEdit;
}

void ZefMetaDataNew::setPendingEdit(boost::json::value edit) {
    m_pendingEdit = std::move(edit);
    m_editPending = true;
}

void ZefMetaDataNew::dropPendingEdit() {
    m_pendingEdit = nullptr;
    m_editPending = false;
}

void ZefMetaDataNew::commitPendingEdit() {
    if (!m_editPending)
        return;
    m_value = std::move(m_pendingEdit);
    m_pendingEdit = nullptr;
    m_editPending = false;
}
