// Reads a chain file's JSON document into link chains.
#include "chain_file_reader.h"

#include "zef_chain.h"

#include <QCoreApplication>
#include <QSet>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("ChainFileReader", text);
}

QString fromJson(const boost::json::string &text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

ChainFileReader::ChainFileReader(const QString &file, QList<ReadProblem> *problems)
    : m_file(file), m_problems(problems) {}

void ChainFileReader::report(const QString &message) const {
    // Line and column stay 0; without a problem list, the message is dropped.
    if (m_problems)
        m_problems->append(ReadProblem{m_file, 0, 0, message});
}

ReadProblem ChainFileReader::read(const boost::json::value &document,
                                  const QSharedPointer<TreeObject> &chainFile) const {
    const auto *object = document.if_object();
    // if_contains and if_array return null on a missing key or a wrong type, so each step tests
    // the pointer from the step before.
    const auto *chains = object ? object->if_contains("possible_link_chains") : nullptr;
    const auto *array = chains ? chains->if_array() : nullptr;
    if (!array)
        return ReadProblem{
            m_file, 0, 0,
            translated("the document is not an object with a \"possible_link_chains\" array"),
            true};

    QSet<QString> names;
    QStringList twice;
    // Messages count from 1, so the third array entry is reported as chain #3.
    for (std::size_t i = 0; i < array->size(); ++i) {
        const auto *chainObject = (*array)[i].if_object();
        const auto *chainType = chainObject ? chainObject->if_contains("link_chain_type") : nullptr;
        if (!chainType || !chainType->is_string()) {
            report(translated(
                       "chain #%1 skipped: it is not an object with a string \"link_chain_type\"")
                       .arg(i + 1));
            continue;
        }
        const QString name = fromJson(chainType->get_string());
        const auto *types = chainObject->if_contains("types");
        // A named chain without a types array is dropped entirely, and its name is not counted
        // toward duplicates.
        if (!types || !types->is_array()) {
            report(translated("chain \"%1\" dropped: its \"types\" is not an array").arg(name));
            continue;
        }
        // Both are kept for the user to see; saving either would merge or lose one.
        if (names.contains(name) && !twice.contains(name))
            twice << name;
        names.insert(name);
        auto chain = QSharedPointer<ZefChain>::create(name);
        const auto &typeNames = types->get_array();
        for (std::size_t n = 0; n < typeNames.size(); ++n) {
            // Non-string entries are skipped one at a time, and the chain is still added with the
            // remaining names.
            if (typeNames[n].is_string())
                chain->addTypeName(fromJson(typeNames[n].get_string()));
            else
                report(translated("chain \"%1\": \"types\" element #%2 skipped: it is not a string")
                           .arg(name)
                           .arg(n + 1));
        }
        chainFile->appendChild(chain);
    }
    // A default ReadProblem comes back when no name repeats, even if chains or type names were
    // skipped; those reach only the problem list.
    if (twice.isEmpty())
        return {};
    return ReadProblem{
        m_file, 0, 0,
        translated("more than one chain is named %1").arg(twice.join(QLatin1String(", "))), true};
}
