// The single root of the definition tree: module files, then chain files.
#pragma once

#include "tree_object.h"

class ZefFiles : public TreeObject {
public:
    static QSharedPointer<ZefFiles> instance();

    int kind() const override;
    // Resolves every type's links against one name index of all loaded types.
    void resolveLinks() override;

private:
    ZefFiles();
};
