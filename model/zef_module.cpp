// A module file node: the types of one module_<name>.zef file.
#include "zef_module.h"

#include "json_writer.h"

ZefModule::ZefModule(const QString &name) : ZefFileNode(name) {
    setIconResource(QStringLiteral(":/img/module.png"));
}

int ZefModule::kind() const {
    return ModuleKind;
}

void ZefModule::writeDocument(JsonWriter &writer, QStringList &warnings) {
    writer.beginObject();
    writer.key("module");
    writer.beginObject();
    writer.key("type");
    writeChildren(writer, warnings);
    writer.endObject();
    writer.endObject();
}
