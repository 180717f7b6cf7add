// A chain file node: the link chains of one chain_file_<name>.zeflcs file.
#include "zef_chain_file.h"

#include <boost/json/object.hpp>

ZefChainFile::ZefChainFile(const QString &name) : ZefFileNode(name) {}

int ZefChainFile::kind() const {
    return ChainFileKind;
}

boost::json::value ZefChainFile::document(QStringList &warnings,
                                          const boost::json::storage_ptr &storage) {
    boost::json::object document(storage);
    document.emplace("possible_link_chains", childrenJson(warnings, storage));
    return document;
}
