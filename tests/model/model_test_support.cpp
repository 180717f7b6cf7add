// Helpers shared by the definition model tests: building nodes from JSON text and describing trees.
#include "model_test_support.h"

#include "model/json_file_reader.h"
#include "model/json_writer.h"
#include "model/module_reader.h"
#include "model/pretty_printer.h"
#include "model/zef_chain.h"
#include "model/zef_column.h"
#include "model/zef_files.h"
#include "model/zef_link.h"
#include "model/zef_meta_data_new.h"

#include <QFile>
#include <QTest>

namespace ModelTestSupport {

// Removes the child at index 0 until none remain, so indexes never shift under the loop, then
// clears the changed flag so the next test starts from an empty, unchanged root.
void clearRoot() {
    const auto root = ZefFiles::instance();
    while (root->childCount() > 0)
        root->removeChild(0);
    root->setChanged(false);
}

// A document that fails to parse only logs a warning; ModuleReader still reads whatever value the
// parser returned, so the test goes on with whatever module that yields.
QSharedPointer<ZefModule> moduleFromJson(const QByteArray &document) {
    JsonFileReader reader;
    ReadProblem problem;
    const auto &value = reader.parse(document, problem);
    auto module = QSharedPointer<ZefModule>::create(QStringLiteral("module_test.zef"));
    if (!problem.isNull())
        qWarning("test document does not parse: %s", qPrintable(problem.toString()));
    ModuleReader().read(value, module);
    return module;
}

QSharedPointer<ZefType> typeFromJson(const QByteArray &typeObject) {
    // The type object is wrapped in a module document: {"name":"a"} becomes
    // {"module":{"type":[{"name":"a"}]}}.
    const auto module = moduleFromJson("{\"module\":{\"type\":[" + typeObject + "]}}");
    // Anything other than exactly one child, whether none or several, gives a null pointer rather
    // than a guess.
    if (module->childCount() != 1)
        return {};
    // The cast assumes the module's only child is a type.
    return module->child(0).staticCast<ZefType>();
}

namespace {

// Joins each value's string form with '|'; for example the values "id", "integer" and 0 become
// "id|integer|0".
QString describeValues(const QList<QVariant> &values) {
    QStringList texts;
    for (const QVariant &value : values)
        texts << value.toString();
    return texts.join(QLatin1Char('|'));
}

} // namespace

// Each node gives one line of two spaces per depth, its kind number, its name and its properties
// in brackets. Metadata, fields, links and, for chains, type names follow at the same indent plus
// two, then each child recurses at depth + 1.
QString describe(const QSharedPointer<TreeObject> &node, int depth) {
    const QString indent(depth * 2, QLatin1Char(' '));
    QList<QVariant> properties;
    node->properties(properties);
    QString text = indent % QString::number(node->kind()) % QLatin1Char(' ') % node->name() %
                   QLatin1String(" [") % describeValues(properties) % QLatin1String("]\n");
    if (const auto meta = node->metaData()) {
        // Compared as written: an integral double and its integer are the same value.
        text += indent % QLatin1String("  meta ") %
                QString::fromUtf8(PrettyPrinter::print(meta->value()));
    }
    ZefColumns columns;
    node->columns(columns);
    for (const auto &column : qAsConst(columns))
        text += indent % QLatin1String("  field ") % describeValues(column->toRow().toList()) %
                QLatin1Char('\n');
    ZefLinks links;
    node->links(links);
    // Each link line gives name, parent value, count and whether a target is set, so a tree with
    // dangling links describes differently from a resolved one.
    for (const auto &link : qAsConst(links))
        text += indent % QLatin1String("  link ") % link->name() % QLatin1Char('|') %
                link->parentValue() % QLatin1Char('|') % QString::number(link->count()) %
                (link->target() ? QLatin1String("|resolved") : QLatin1String("|unresolved")) %
                QLatin1Char('\n');
    if (node->kind() == TreeObject::ChainKind) {
        // The type names are sorted so that the text does not depend on the order in which the
        // chain returns them.
        QStringList names = node.staticCast<ZefChain>()->typeNames().values();
        names.sort();
        text +=
            indent % QLatin1String("  types ") % names.join(QLatin1Char(',')) % QLatin1Char('\n');
    }
    for (int row = 0; row < node->childCount(); ++row)
        text += describe(node->child(row), depth + 1);
    return text;
}

// The node is written with a JsonWriter, and the finished text is parsed again so that tests
// compare JSON values instead of raw bytes.
boost::json::value writtenJson(const QSharedPointer<TreeObject> &node, QStringList &warnings) {
    JsonWriter writer;
    node->write(writer, warnings);
    JsonFileReader reader;
    ReadProblem problem;
    // Copied out of the reader's memory, which goes with it.
    return boost::json::value(reader.parse(writer.finish(), problem), boost::json::storage_ptr());
}

// A file that cannot be opened gives an empty array, which callers cannot tell apart from an empty
// file.
QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    // QFAIL returns from this void function, so nothing is written once the file fails to open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QFAIL(qPrintable(QStringLiteral("cannot write %1").arg(path)));
    file.write(content);
}

} // namespace ModelTestSupport
