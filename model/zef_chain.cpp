// A link chain: the set of type names that may be joined by links of the chain's type.
#include "zef_chain.h"

#include "json_conversions.h"

ZefChain::ZefChain(const QString &name) : TreeObject(name) {}

int ZefChain::kind() const {
    return ChainKind;
}

boost::json::value ZefChain::toJson(QStringList &, const boost::json::storage_ptr &storage) {
    using JsonConversions::toJsonString;
    QStringList names = m_typeNames.values();
    names.sort();
    boost::json::array types(storage);
    types.reserve(names.size());
    for (const QString &typeName : qAsConst(names))
        types.emplace_back(toJsonString(typeName, storage));
    boost::json::object object(storage);
    object.emplace("link_chain_type", toJsonString(name(), storage));
    object.emplace("types", std::move(types));
    return object;
}

const QSet<QString> &ZefChain::typeNames() const {
    return m_typeNames;
}

void ZefChain::setTypeNames(const QSet<QString> &typeNames) {
    m_typeNames = typeNames;
}

void ZefChain::addTypeName(const QString &typeName) {
    m_typeNames.insert(typeName);
}
