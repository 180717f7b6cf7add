// A module file node: the types of one module_<name>.zef file.
#include "zef_module.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

ZefModule::ZefModule(const QString &name) : ZefFileNode(name) {
    setIconResource(QStringLiteral(":/img/module.png"));
}

int ZefModule::kind() const { return ModuleKind; }

boost::json::value ZefModule::document(QStringList &warnings) {
    boost::json::array types;
    types.reserve(childCount());
    for (int row = 0; row < childCount(); ++row)
        types.emplace_back(child(row)->toJson(warnings));
    boost::json::object module;
    module.emplace("type", std::move(types));
    boost::json::object document;
    document.emplace("module", std::move(module));
    return document;
}
