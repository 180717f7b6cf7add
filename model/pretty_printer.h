// Prints a whole JSON value as a definition file holds it: the writer's layout and a final newline.
#pragma once

#include <QByteArray>

#include <boost/json/value.hpp>

class PrettyPrinter {
public:
    static QByteArray print(const boost::json::value &value);
};
