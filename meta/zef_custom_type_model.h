// Tree model of the custom types: reusable named node shapes such as enumerations.
#pragma once

#include "meta/meta_node_kind.h"
#include "meta/zef_base_meta_model.h"

#include <QStringList>

class ZefCustomTypeModel : public ZefBaseMetaModel {
    Q_OBJECT

public:
    // Throws when the section cannot be converted or a record breaks the reading rules.
    explicit ZefCustomTypeModel(const boost::property_tree::ptree &customTypes,
                                QObject *parent = nullptr);

    QStringList customTypeNames() const;
    // The first top-level custom type of that name, or the root when there is none.
    MetaTreeItem *findByName(const QString &name) const;
    // The first top-level Dictionary or Enum of that name, or the root when there is none.
    MetaTreeItem *findDictionaryOrEnum(const QString &name) const;
    // The kind of the first top-level custom type of that name; String when there is none.
    MetaNodeKind customTypeKind(const QString &name) const;

protected:
    int recordKind(const QString &nodeType, const QString &isArray, bool topLevel) const override;

private:
    template <class Predicate> MetaTreeItem *findTopLevel(Predicate accepts) const;
};
