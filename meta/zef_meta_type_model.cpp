// Tree model of the metatypes, whose nodes may name a custom type as their type.
#include "meta/zef_meta_type_model.h"

ZefMetaTypeModel::ZefMetaTypeModel(ZefCustomTypeModel *customTypes,
                                   const boost::property_tree::ptree &metaTypes, QObject *parent)
    : ZefBaseMetaModel(parent), m_customTypes(customTypes) {
    readSection(metaTypes);
}

MetaNodeKind ZefMetaTypeModel::customTypeKind(const QString &name) const {
    // The QPointer becomes null when the custom type model is destroyed, after which every custom
    // name reads as String.
    return m_customTypes ? m_customTypes->customTypeKind(name) : MetaNodeKind::String;
}

MetaNodeKind ZefMetaTypeModel::kindOfTypeName(const QString &typeName) const {
    // Built-in names take precedence, so a custom type named like a built-in one is never
    // consulted.
    if (const std::optional<MetaNodeKind> builtin = builtinMetaKind(typeName))
        return *builtin;
    return customTypeKind(typeName);
}

int ZefMetaTypeModel::recordKind(const QString &nodeType, const QString &isArray,
                                 bool topLevel) const {
    if (isArray == QLatin1String("true"))
        return metaKindCode(MetaNodeKind::Array);
    // A nested node may take any built-in kind, including dictionary and enum, or the kind of a
    // custom type.
    if (!topLevel)
        return metaKindCode(kindOfTypeName(nodeType));
    // A top-level metatype is a dictionary or enumeration only through a custom type.
    static const QLatin1String plainNames[] = {
        QLatin1String("integer"), QLatin1String("string"), QLatin1String("bool"),
        QLatin1String("double"),  QLatin1String("uuid"),   QLatin1String("datetime"),
        QLatin1String("struct"),
    };
    for (const QLatin1String &plainName : plainNames) {
        // Names outside this list, such as "dictionary", go to the custom types, and a name no
        // custom type has ends as String.
        if (nodeType == plainName)
            return metaKindCode(*builtinMetaKind(nodeType));
    }
    return metaKindCode(customTypeKind(nodeType));
}
