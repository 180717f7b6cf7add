// What the libFuzzer targets share: the application object, the input as bytes, and checks.
#pragma once

#include "model/json_file_reader.h"
#include "model/zef_file_node.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSharedPointer>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Translators and item models expect an application object; one per process.
inline void startApplication() {
    static int argc = 1;
    static char name[] = "zef_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

inline QByteArray bytes(const std::uint8_t *data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

// A failed check aborts, which libFuzzer reports together with the input.
inline void check(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Reads the input into a fresh node through read, writes it, reads what was written into
// another fresh node and writes that: an editor that saves twice must write the same bytes.
template <class Node, class Read>
void checkRoundTrip(const QByteArray &input, const QString &name, Read read) {
    JsonFileReader reader;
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
    check(second->fileContent(warnings) == written, "writing what was read back gives the same bytes");
}

} // namespace fuzz
