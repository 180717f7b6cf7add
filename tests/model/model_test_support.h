// Helpers shared by the definition model tests: building nodes from JSON text and describing trees.
#pragma once

#include "model/zef_module.h"
#include "model/zef_type.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <boost/json/value.hpp>

namespace ModelTestSupport {

// Empties the process-wide root between test functions.
void clearRoot();

// A module read from a module document given as text, not attached to the root.
QSharedPointer<ZefModule> moduleFromJson(const QByteArray &document);
// The single type of a module whose "type" array holds typeObject.
QSharedPointer<ZefType> typeFromJson(const QByteArray &typeObject);

// Every node, property, record and metadata value below node, one line each,
// so that two trees can be compared as text.
QString describe(const QSharedPointer<TreeObject> &node, int depth = 0);

// What node->write() writes, read back as a JSON value (numbers exactly).
boost::json::value writtenJson(const QSharedPointer<TreeObject> &node, QStringList &warnings);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &content);

} // namespace ModelTestSupport
