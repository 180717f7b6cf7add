// The round trip the definition file fuzz targets check: an editor that saves twice writes the
// same bytes.
#pragma once

#include "fuzz_support.h"

#include "model/json_file_reader.h"
#include "model/zef_file_node.h"

#include <QSharedPointer>
#include <QStringList>

namespace fuzz {

// Reads the input into a fresh node through read, writes it, reads what was written into
// another fresh node and writes that: an editor that saves twice must write the same bytes.
template <class Node, class Read>
void checkRoundTrip(const QByteArray &input, const QString &name, Read read) {
    // One reader for the process: each starts with a large arena of its own.
    static JsonFileReader reader;
    ReadProblem problem;
    const auto &document = reader.parse(input, problem);
    if (!problem.isNull())
        return;
    QStringList warnings;
    auto first = QSharedPointer<Node>::create(name);
    read(document, first);
    const QByteArray written = first->fileContent(warnings);

    const auto &again = reader.parse(written, problem);
    check(problem.isNull(), "what the writer wrote parses again");
    auto second = QSharedPointer<Node>::create(name);
    read(again, second);
    check(second->fileContent(warnings) == written,
          "writing what was read back gives the same bytes");
}

} // namespace fuzz
