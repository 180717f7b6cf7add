// A module file node: the types of one module_<name>.zef file.
#pragma once

#include "zef_file_node.h"

class ZefModule : public ZefFileNode {
public:
    explicit ZefModule(const QString &name);

    int kind() const override;

protected:
    void writeDocument(JsonWriter &writer, QStringList &warnings) override;
};
