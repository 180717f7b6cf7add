// Writes a definition directory of N types in module files of 100 types, for the model benchmark.
#include "model/pretty_printer.h"

#include "framework/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cstdio>
#include <random>
#include <string>

namespace {

// Each module file holds 100 types, and the last one holds whatever remains.
const int typesPerModule = 100;
const int typesPerChain = 20;
// The position index % 8 picks the type. Positions 1, 2 and 7 (string, nvarchar, varbinary) are
// the ones given a length.
const char *const fieldTypes[] = {"integer",  "string", "nvarchar", "uuid",
                                  "datetime", "double", "binary",   "varbinary"};

// The index is zero-padded to six digits, so 42 becomes "type_000042" and names sort in index
// order up to 999999.
std::string typeName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "type_%06d", index);
    return name;
}

// The index alone decides the field. For example, index 10 gives 10 % 8 = 2, nvarchar, which is
// sized with length 64 * (1 + 10 % 4) = 192, and is_null is false since 10 % 3 = 1.
boost::json::object field(const std::string &name, int index) {
    const char *type = fieldTypes[index % 8];
    const bool sized = index % 8 == 1 || index % 8 == 2 || index % 8 == 7;
    // Only numbers take "0" as a default; the database refuses it for dates, uuids and bytes.
    const bool numeric = index % 8 == 0 || index % 8 == 5;
    // The "0" default goes only to integer and double fields whose index is a multiple of 4: index
    // 0 (integer) gets "0", while index 5 (double, 5 % 4 = 1) gets "".
    return {{"name", name},
            {"description", "Field " + name + " of the generated workspace"},
            {"type", type},
            {"is_null", index % 3 == 0},
            {"length", sized ? 64 * (1 + index % 4) : 0},
            {"default_value", numeric && index % 4 == 0 ? "0" : ""}};
}

// Fields are offset by the type index, so neighbouring types differ. Link targets are drawn from
// all typeCount types, so a link may point into another module or back at the type itself.
boost::json::object type(int index, int typeCount, std::mt19937 &random) {
    boost::json::array fields;
    for (int f = 0; f < 8; ++f)
        fields.emplace_back(field("field_" + std::to_string(f + 1), f + index));
    boost::json::array links;
    std::uniform_int_distribution<int> target(0, typeCount - 1);
    // The first link has parent "true" and count 5, the second "false" and 0. The parent values
    // are strings, not JSON booleans.
    for (int l = 0; l < 2; ++l)
        links.emplace_back(boost::json::object{{"name", typeName(target(random))},
                                               {"parent", l == 0 ? "true" : "false"},
                                               {"count", l == 0 ? 5 : 0}});
    boost::json::array tableFields;
    // Table columns use f without the type index, so every history table gets the same three
    // columns.
    for (int f = 0; f < 3; ++f)
        tableFields.emplace_back(field("column_" + std::to_string(f + 1), f));
    boost::json::array tables;
    tables.emplace_back(boost::json::object{{"name", "history"},
                                            {"description", "Changes of " + typeName(index)},
                                            {"continuous", index % 2 == 0},
                                            {"fields", std::move(tableFields)}});
    return {
        {"name", typeName(index)},
        {"description", "Generated type number " + std::to_string(index)},
        {"picture", "picture_" + std::to_string(index % 50) + ".png"},
        {"prototypes", boost::json::array{"base_object", "named_object"}},
        {"replicable", index % 2 == 0},
        {"disabled", false},
        {"state", index % 5 == 0},
        {"max_count_elements", -1},
        {"max_count_children", 100},
        {"platform_type", "object"},
        {"states_mode", ""},
        {"sort_priority", index % 1000},
        {"slave", false},
        {"fields", std::move(fields)},
        {"links", std::move(links)},
        {"meta", boost::json::object{{"label", "Type " + std::to_string(index)},
                                     {"weight", 0.25 + index % 7},
                                     {"tags", boost::json::array{"generated", "bench"}},
                                     {"limits", boost::json::object{{"min", 0}, {"max", index}}}}},
        {"additional_tables", std::move(tables)}};
}

// The pretty-printed text goes through save_file. On failure its message is printed and false is
// returned, so main can stop.
bool write(const QDir &directory, const QString &name, const boost::json::value &document) {
    QString error;
    if (velmoric::save_file(directory.filePath(name), PrettyPrinter::print(document), &error))
        return true;
    QTextStream(stderr) << error << '\n';
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool ok = false;
    // value(1) is empty when the argument is missing, which makes toInt fail and ok false.
    const int typeCount = arguments.value(1).toInt(&ok);
    // Anything below one full module of 100 types is refused.
    if (arguments.size() != 3 || !ok || typeCount < typesPerModule) {
        QTextStream(stderr)
            << "Usage: zef_bench_generate_workspace N DIR   (N types, at least 100)\n";
        return 2;
    }
    QDir directory(arguments.at(2));
    if (!directory.mkpath(QStringLiteral(".")))
        return 1;
    // A fixed seed makes the link targets the same on every run for the same N.
    std::mt19937 random(12345);
    // There are ceil(N / 100) modules. N = 250 gives modules 0, 1 and 2, the last holding types
    // 200 to 249.
    for (int module = 0; module * typesPerModule < typeCount; ++module) {
        boost::json::array types;
        for (int t = module * typesPerModule; t < qMin(typeCount, (module + 1) * typesPerModule);
             ++t)
            types.emplace_back(type(t, typeCount, random));
        const boost::json::object document{
            {"module", boost::json::object{{"type", std::move(types)}}}};
        // Four-digit padding (module_0001.zef) keeps name order equal to module order.
        if (!write(directory,
                   QStringLiteral("module_%1.zef").arg(module + 1, 4, 10, QLatin1Char('0')),
                   document))
            return 1;
    }
    // One chain file per 10,000 types, each chain of 20 consecutive types.
    for (int file = 0; file * 10000 < typeCount; ++file) {
        boost::json::array chains;
        // first steps by 10 * 20 = 200, so a chain starts every 200 types and covers only the
        // first 20 of them: types 0 to 19, then 200 to 219, and so on.
        for (int first = file * 10000; first < qMin(typeCount, (file + 1) * 10000);
             first += 10 * typesPerChain) {
            boost::json::array members;
            // Clamped at typeCount, so the last chain can be shorter than 20.
            for (int t = first; t < qMin(typeCount, first + typesPerChain); ++t)
                members.emplace_back(typeName(t));
            chains.emplace_back(boost::json::object{{"link_chain_type", "chain_" + typeName(first)},
                                                    {"types", std::move(members)}});
        }
        const boost::json::object document{{"possible_link_chains", std::move(chains)}};
        // Chain file numbers are not padded: chain_file_1.zeflcs, chain_file_2.zeflcs.
        if (!write(directory, QStringLiteral("chain_file_%1.zeflcs").arg(file + 1), document))
            return 1;
    }
    return 0;
}
