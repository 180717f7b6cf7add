// A module file node: the types of one module_<name>.zef file.
#include "zef_module.h"

#include <boost/json/object.hpp>

ZefModule::ZefModule(const QString &name) : ZefFileNode(name) {
    setIconResource(QStringLiteral(":/img/module.png"));
}

int ZefModule::kind() const {
    return ModuleKind;
}

boost::json::value ZefModule::document(QStringList &warnings,
                                       const boost::json::storage_ptr &storage) {
    boost::json::object module(storage);
    module.emplace("type", childrenJson(warnings, storage));
    boost::json::object document(storage);
    document.emplace("module", std::move(module));
    return document;
}
