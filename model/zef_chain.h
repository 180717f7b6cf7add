// A link chain: the set of type names that may be joined by links of the chain's type.
#pragma once

#include "tree_object.h"

#include <QSet>

class ZefChain : public TreeObject {
public:
    explicit ZefChain(const QString &name);

    int kind() const override;
    // Names are written sorted, so that saving twice gives the same bytes.
    void write(JsonWriter &writer, QStringList &warnings) override;

    const QSet<QString> &typeNames() const;
    void setTypeNames(const QSet<QString> &typeNames);
    void addTypeName(const QString &typeName);

private:
    QSet<QString> m_typeNames;
};
