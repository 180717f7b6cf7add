// A module file node: the types of one module_<name>.zef file.
#pragma once

#include "zef_file_node.h"

class ZefModule : public ZefFileNode {
public:
    explicit ZefModule(const QString &name);

    int kind() const override;

protected:
    boost::json::value document(QStringList &warnings,
                                const boost::json::storage_ptr &storage) override;
};
