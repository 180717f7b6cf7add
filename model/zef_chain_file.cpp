// A chain file node: the link chains of one chain_file_<name>.zeflcs file.
#include "zef_chain_file.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

ZefChainFile::ZefChainFile(const QString &name) : ZefFileNode(name) {}

int ZefChainFile::kind() const {
    return ChainFileKind;
}

boost::json::value ZefChainFile::document(QStringList &warnings,
                                          const boost::json::storage_ptr &storage) {
    boost::json::array chains(storage);
    chains.reserve(childCount());
    for (int row = 0; row < childCount(); ++row)
        chains.emplace_back(child(row)->toJson(warnings, storage));
    boost::json::object document(storage);
    document.emplace("possible_link_chains", std::move(chains));
    return document;
}
