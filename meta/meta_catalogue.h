// The metatype catalogue file: its two sections held in item models, read once and saved whole.
#pragma once

#include "model/read_problem.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <boost/property_tree/ptree.hpp>

#include <memory>

class ZefCustomTypeModel;
class ZefMetaTypeModel;

class MetaCatalogue : public QObject {
    Q_OBJECT

public:
    // The catalogue file of this installation, beside its module and chain files.
    static QString installationFile();

    // Reads the catalogue at path. A missing file or one that cannot be read or parsed gives
    // empty sections (see readProblem()); a record that breaks the reading rules gives null and
    // *failure naming the section, the record's path and the reader's message.
    static std::unique_ptr<MetaCatalogue> open(const QString &path, QString *failure);

    // The catalogue that text holds, read as open() reads a file's bytes; with no path to save to.
    static std::unique_ptr<MetaCatalogue> fromText(const QByteArray &text, QString *failure);

    QString path() const { return m_path; }
    ZefCustomTypeModel *customTypes() const { return m_customTypes; }
    ZefMetaTypeModel *metaTypes() const { return m_metaTypes; }
    // Why the existing file could not be taken; null when it was read or does not exist.
    const ReadProblem &readProblem() const { return m_readProblem; }
    // The read problem as NAME:LINE:COLUMN: message with the file's name only, saying the file is
    // kept; empty when there is none.
    QString unreadableNotice() const;

    // Writes both sections over the file, keeping its other members; false with the reason when
    // the file exists but could not be read, a node cannot be written or the save failed. A
    // failure changes neither the file nor the catalogue.
    bool save(QString *error);
    // The text save() writes; throws std::exception when a node cannot be written.
    QByteArray content() const;

private:
    explicit MetaCatalogue(const QString &path);

    static std::unique_ptr<MetaCatalogue> withModels(std::unique_ptr<MetaCatalogue> catalogue,
                                                     QString *failure);
    // The document as it would be saved: the file's other members with both sections replaced.
    boost::property_tree::ptree written() const;
    static QByteArray text(const boost::property_tree::ptree &document);

    QString m_path;
    ReadProblem m_readProblem;
    boost::property_tree::ptree m_document;
    ZefCustomTypeModel *m_customTypes = nullptr;
    ZefMetaTypeModel *m_metaTypes = nullptr;
};
