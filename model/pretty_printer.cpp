// Prints a whole JSON value as a definition file holds it: the writer's layout and a final newline.
#include "pretty_printer.h"

#include "json_writer.h"

QByteArray PrettyPrinter::print(const boost::json::value &value) {
    JsonWriter writer;
    writer.value(value);
    return writer.finish();
}
