// The metatype catalogue file: its two sections held in item models, read once and saved whole.
#include "meta/meta_catalogue.h"

#include "framework/save_file.h"
#include "meta/meta_catalogue_reader.h"
#include "meta/zef_custom_type_model.h"
#include "meta/zef_meta_type_model.h"
#include "model/workspace.h"

#include <QDir>
#include <QFileInfo>

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/property_tree/json_parser.hpp>

#include <sstream>
#include <stdexcept>

namespace {

// Member names of the two sections in the catalogue's top-level JSON object.
const char customTypesKey[] = "custom_types";
const char metaTypesKey[] = "metatypes";

// A missing section reads as an empty one.
boost::property_tree::ptree section(const boost::property_tree::ptree &document, const char *key) {
    // get_child with a default gives an empty tree when the key is absent, so a model is always
    // built from some tree.
    return document.get_child(key, boost::property_tree::ptree());
}

QString recordFailure(const char *key, const std::exception &error) {
    const QString message = QString::fromUtf8(error.what());
    // When the reader attached a record path to the exception, the message names that record.
    // Otherwise it names only the section.
    if (const QString *path = boost::get_error_info<MetaRecordPath>(error))
        return MetaCatalogue::tr("The record \"%1\" of the section \"%2\" cannot be read: %3")
            .arg(*path, QLatin1String(key), message);
    return MetaCatalogue::tr("The section \"%1\" cannot be read: %2")
        .arg(QLatin1String(key), message);
}

} // namespace

QString MetaCatalogue::installationFile() {
    // The catalogue always has the fixed name metatypes.txt inside definitionDirectory().
    return QDir(definitionDirectory()).filePath(QStringLiteral("metatypes.txt"));
}

MetaCatalogue::MetaCatalogue(const QString &path) : m_path(path) {}

std::unique_ptr<MetaCatalogue> MetaCatalogue::open(const QString &path, QString *failure) {
    std::unique_ptr<MetaCatalogue> catalogue(new MetaCatalogue(path));
    // A read problem does not stop opening. read() returns an empty tree and records the problem
    // in m_readProblem, which later makes save() refuse to overwrite the file.
    catalogue->m_document = MetaCatalogueReader::read(path, catalogue->m_readProblem);
    return withModels(std::move(catalogue), failure);
}

std::unique_ptr<MetaCatalogue> MetaCatalogue::fromText(const QByteArray &text, QString *failure) {
    // Differs from open() only in where the bytes come from and in its empty path.
    std::unique_ptr<MetaCatalogue> catalogue(new MetaCatalogue(QString()));
    catalogue->m_document = MetaCatalogueReader::parse(text, catalogue->m_readProblem);
    return withModels(std::move(catalogue), failure);
}

std::unique_ptr<MetaCatalogue> MetaCatalogue::withModels(std::unique_ptr<MetaCatalogue> catalogue,
                                                         QString *failure) {
    // Custom types first: reading a metatype resolves its type name through them.
    const char *reading = customTypesKey;
    try {
        // Both models get the catalogue as their parent. Returning null after a throw destroys the
        // catalogue together with any model already made.
        catalogue->m_customTypes =
            new ZefCustomTypeModel(section(catalogue->m_document, customTypesKey), catalogue.get());
        reading = metaTypesKey;
        catalogue->m_metaTypes =
            new ZefMetaTypeModel(catalogue->m_customTypes,
                                 section(catalogue->m_document, metaTypesKey), catalogue.get());
    } catch (const std::exception &error) {
        *failure = recordFailure(reading, error);
        return nullptr;
    }
    return catalogue;
}

QString MetaCatalogue::unreadableNotice() const {
    if (m_readProblem.isNull())
        return QString();
    // Only the copy is shortened, so the stored problem keeps its full path. For example,
    // /a/b/metatypes.txt is shown as metatypes.txt.
    ReadProblem shown = m_readProblem;
    shown.file = QFileInfo(shown.file).fileName();
    return tr("%1 (the file is kept as it is)").arg(shown.toString());
}

bool MetaCatalogue::save(QString *error) {
    // A file that exists but could not be read is never overwritten, so content the reader
    // rejected survives on disk.
    if (!m_readProblem.isNull()) {
        *error = unreadableNotice();
        return false;
    }
    try {
        // The new document is saved before m_document is replaced, so a failed save leaves the
        // catalogue's document as it was.
        boost::property_tree::ptree document = written();
        if (!velmoric::save_file(m_path, text(document), error))
            return false;
        m_document = std::move(document);
        return true;
    } catch (const std::exception &failure) {
        *error = QString::fromUtf8(failure.what());
        return false;
    }
}

QByteArray MetaCatalogue::content() const {
    return text(written());
}

// Starts from a copy of m_document, so members other than the two sections are written back as
// they were read. put_child replaces each section whole.
boost::property_tree::ptree MetaCatalogue::written() const {
    boost::property_tree::ptree customTypes;
    boost::property_tree::ptree metaTypes;
    m_customTypes->collect(customTypes);
    m_metaTypes->collect(metaTypes);
    boost::property_tree::ptree document = m_document;
    document.put_child(metaTypesKey, metaTypes);
    document.put_child(customTypesKey, customTypes);
    return document;
}

QByteArray MetaCatalogue::text(const boost::property_tree::ptree &document) {
    std::ostringstream text;
    // The true argument asks for indented output. write_json throws when the tree holds something
    // JSON cannot express, which is the throw content() and save() pass on.
    boost::property_tree::write_json(text, document, true);
    return QByteArray::fromStdString(text.str());
}
