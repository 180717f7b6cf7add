// Prints a whole JSON value as a definition file holds it: the writer's layout and a final newline.
#include "pretty_printer.h"

#include "json_writer.h"

#include <string>

QByteArray PrettyPrinter::print(const boost::json::value &value) {
    // Reused from call to call: files are printed one after another and the
    // buffer would otherwise regrow for each.
    static thread_local std::string out;
    out.clear();
    JsonWriter(out).value(value);
    out += '\n';
    return QByteArray(out.data(), static_cast<int>(out.size()));
}
