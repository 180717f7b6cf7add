// Tree model of the metatypes, whose nodes may name a custom type as their type.
#pragma once

#include "meta/meta_node_kind.h"
#include "meta/zef_base_meta_model.h"
#include "meta/zef_custom_type_model.h"

#include <QPointer>

class ZefMetaTypeModel : public ZefBaseMetaModel {
    Q_OBJECT

public:
    // customTypes resolves type names while reading and later; it is not owned. Throws when the
    // section cannot be converted or a record breaks the reading rules.
    ZefMetaTypeModel(ZefCustomTypeModel *customTypes, const boost::property_tree::ptree &metaTypes,
                     QObject *parent = nullptr);

    // Built-in names first, then the custom types; String when nothing matches.
    MetaNodeKind kindOfTypeName(const QString &typeName) const;
    // Null once the custom type model is gone.
    ZefCustomTypeModel *customTypeModel() const { return m_customTypes; }

protected:
    int recordKind(const QString &nodeType, const QString &isArray, bool topLevel) const override;

private:
    MetaNodeKind customTypeKind(const QString &name) const;

    QPointer<ZefCustomTypeModel> m_customTypes;
};
