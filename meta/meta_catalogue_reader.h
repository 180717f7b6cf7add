// Reads the metatype catalogue into a property tree with a strict JSON parser that bounds nesting.
#pragma once

#include "model/read_problem.h"

#include <QByteArray>
#include <QString>

#include <boost/property_tree/ptree.hpp>

class MetaCatalogueReader {
public:
    // The document as a property tree (numbers, booleans and null kept as their text), or an
    // empty tree when the text is not a JSON object nested at most maxCatalogueJsonDepth deep;
    // then problem says why, with line and column.
    static boost::property_tree::ptree parse(const QByteArray &bytes, ReadProblem &problem);
    // The same for a file. A missing file gives an empty tree and no problem; anything else at
    // the path that cannot be read (a link loop, a FIFO, a file too large) gives a problem too.
    static boost::property_tree::ptree read(const QString &path, ReadProblem &problem);
};
