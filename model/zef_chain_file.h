// A chain file node: the link chains of one chain_file_<name>.zeflcs file.
#pragma once

#include "zef_file_node.h"

class ZefChainFile : public ZefFileNode {
public:
    explicit ZefChainFile(const QString &name);

    int kind() const override;

protected:
    void writeDocument(JsonWriter &writer, QStringList &warnings) override;
};
