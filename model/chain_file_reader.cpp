// Reads a chain file's JSON document into link chains.
#include "chain_file_reader.h"

#include "zef_chain.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("ChainFileReader", text);
}

void locate(const QByteArray &bytes, int offset, ReadProblem &problem) {
    const QByteArray before = bytes.left(offset);
    const int lastNewline = before.lastIndexOf('\n');
    problem.line = before.count('\n') + 1;
    problem.column = QString::fromUtf8(before.mid(lastNewline + 1)).size() + 1;
}

} // namespace

ChainFileReader::ChainFileReader(const QString &file, QList<ReadProblem> *problems)
    : m_file(file), m_problems(problems) {}

QString ChainFileReader::shapeMessage() {
    return translated("the document is not an object with a \"possible_link_chains\" array");
}

void ChainFileReader::report(const QString &message) const {
    if (m_problems)
        m_problems->append(ReadProblem{m_file, 0, 0, message});
}

QJsonObject ChainFileReader::parse(const QString &path, ReadProblem &problem) {
    problem = ReadProblem{path, 0, 0, {}};
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        problem.message = translated("is a directory");
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problem.message = translated("cannot be opened: %1").arg(file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        problem.message = error.errorString();
        locate(bytes, error.offset, problem);
        return {};
    }
    if (document.isEmpty() || !document.isObject()) {
        problem.message = translated("the document is not an object");
        return {};
    }
    return document.object();
}

bool ChainFileReader::read(const QJsonObject &document,
                           const QSharedPointer<TreeObject> &chainFile) const {
    const QJsonValue chains = document.value(QLatin1String("possible_link_chains"));
    if (!chains.isArray())
        return false;
    const QJsonArray array = chains.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject object = array.at(i).toObject();
        const QJsonValue chainType = object.value(QLatin1String("link_chain_type"));
        if (!array.at(i).isObject() || !chainType.isString()) {
            report(translated(
                       "chain #%1 skipped: it is not an object with a string \"link_chain_type\"")
                       .arg(i + 1));
            continue;
        }
        const QJsonValue types = object.value(QLatin1String("types"));
        if (!types.isArray()) {
            report(translated("chain \"%1\" dropped: its \"types\" is not an array")
                       .arg(chainType.toString()));
            continue;
        }
        auto chain = QSharedPointer<ZefChain>::create(chainType.toString());
        const QJsonArray names = types.toArray();
        for (int n = 0; n < names.size(); ++n) {
            if (names.at(n).isString())
                chain->addTypeName(names.at(n).toString());
            else
                report(translated("chain \"%1\": \"types\" element #%2 skipped: it is not a string")
                           .arg(chainType.toString())
                           .arg(n + 1));
        }
        chainFile->appendChild(chain);
    }
    return true;
}
