// A chain file node: the link chains of one chain_file_<name>.zeflcs file.
#include "zef_chain_file.h"

#include "json_writer.h"

ZefChainFile::ZefChainFile(const QString &name) : ZefFileNode(name) {
    setIconResource(QStringLiteral(":/img/chainFile.png"));
}

int ZefChainFile::kind() const {
    return ChainFileKind;
}

void ZefChainFile::writeDocument(JsonWriter &writer, QStringList &warnings) {
    writer.beginObject();
    writer.key("possible_link_chains");
    writeChildren(writer, warnings);
    writer.endObject();
}
