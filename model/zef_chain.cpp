// A link chain: the set of type names that may be joined by links of the chain's type.
#include "zef_chain.h"

#include "json_writer.h"

ZefChain::ZefChain(const QString &name) : TreeObject(name) {
    setIconResource(QStringLiteral(":/img/chain.png"));
}

int ZefChain::kind() const {
    return ChainKind;
}

void ZefChain::write(JsonWriter &writer, QStringList &) {
    QStringList names = m_typeNames.values();
    names.sort();
    writer.beginObject();
    writer.member("link_chain_type", name());
    writer.key("types");
    writer.beginArray();
    for (const QString &typeName : qAsConst(names))
        writer.string(typeName);
    writer.endArray();
    writer.endObject();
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
