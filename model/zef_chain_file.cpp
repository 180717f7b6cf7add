// A chain file node: the link chains of one chain_file_<name>.zeflcs file.
#include "zef_chain_file.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

ZefChainFile::ZefChainFile(const QString &name) : ZefFileNode(name) {}

int ZefChainFile::kind() const { return ChainFileKind; }

boost::json::value ZefChainFile::document(QStringList &warnings) {
    boost::json::array chains;
    chains.reserve(childCount());
    for (int row = 0; row < childCount(); ++row)
        chains.emplace_back(child(row)->toJson(warnings));
    boost::json::object document;
    document.emplace("possible_link_chains", std::move(chains));
    return document;
}
