// Tree model of the custom types: reusable named node shapes such as enumerations.
#include "meta/zef_custom_type_model.h"

ZefCustomTypeModel::ZefCustomTypeModel(const boost::property_tree::ptree &customTypes,
                                       QObject *parent)
    : ZefBaseMetaModel(parent) {
    readSection(customTypes);
}

template <class Predicate> MetaTreeItem *ZefCustomTypeModel::findTopLevel(Predicate accepts) const {
    // Only the root's direct children are scanned, in row order, so with duplicate names the
    // earliest row wins and nested nodes are never visited.
    for (int row = 0; row < root()->childCount(); ++row) {
        MetaTreeItem *candidate = root()->child(row);
        if (accepts(*candidate))
            return candidate;
    }
    return nullptr;
}

QStringList ZefCustomTypeModel::customTypeNames() const {
    QStringList names;
    for (int row = 0; row < root()->childCount(); ++row)
        names.append(root()->child(row)->data(0).toString());
    return names;
}

MetaTreeItem *ZefCustomTypeModel::findByName(const QString &name) const {
    MetaTreeItem *found =
        findTopLevel([&name](const MetaTreeItem &item) { return item.data(0).toString() == name; });
    // Returning the root instead of null lets customTypeKind test for a miss by comparing with
    // root().
    return found ? found : root();
}

MetaTreeItem *ZefCustomTypeModel::findDictionaryOrEnum(const QString &name) const {
    MetaTreeItem *found = findTopLevel([&name](const MetaTreeItem &item) {
        // Unlike findByName, a same-named type of another kind is passed over, so a later
        // Dictionary or Enum with that name can still be found.
        return item.data(0).toString() == name &&
               (item.kind() == metaKindCode(MetaNodeKind::Dictionary) ||
                item.kind() == metaKindCode(MetaNodeKind::Enum));
    });
    return found ? found : root();
}

MetaNodeKind ZefCustomTypeModel::customTypeKind(const QString &name) const {
    const MetaTreeItem *found = findByName(name);
    // The stored integer kind is cast back to MetaNodeKind, which relies on it having come from
    // metaKindCode.
    return found == root() ? MetaNodeKind::String : static_cast<MetaNodeKind>(found->kind());
}

// The topLevel flag is ignored, so a custom type gets the same kind whether it sits at the top
// level or is nested.
int ZefCustomTypeModel::recordKind(const QString &nodeType, const QString &isArray, bool) const {
    // An array flag wins over any type name, but only the exact text "true" counts as one.
    if (isArray == QLatin1String("true"))
        return metaKindCode(MetaNodeKind::Array);
    // Untyped needs both fields empty; an empty type with isArray "false" falls through and ends
    // as None.
    if (nodeType.isEmpty() && isArray.isEmpty())
        return metaKindCode(MetaNodeKind::Untyped);
    // Custom types take their kind from these names only; "bool", "double" and "datetime"
    // stay without a kind.
    static const QLatin1String kindNames[] = {
        QLatin1String("integer"), QLatin1String("uuid"),       QLatin1String("struct"),
        QLatin1String("string"),  QLatin1String("dictionary"), QLatin1String("enum"),
    };
    for (const QLatin1String &kindName : kindNames) {
        // The comparison is exact and case-sensitive, so "Enum" matches nothing here and ends as
        // None.
        if (nodeType == kindName)
            return metaKindCode(*builtinMetaKind(nodeType));
    }
    // Any other name ends here, including the name of another custom type.
    return metaKindCode(MetaNodeKind::None);
}
