// The sink that tells the editor a type is finished: one "[V]" line per type on standard output.
#include "progress_report.h"

#include "model/zef_type.h"

#include <QByteArray>
#include <QCoreApplication>

ProgressReport::ProgressReport(std::FILE *out) : m_out(out) {}

bool ProgressReport::take(const QString &moduleName, const ZefType &type, QString &error) {
    // Flushed per type, so that the editor's progress follows the work.
    const QByteArray line = (QStringLiteral("[V] ") +
                             QCoreApplication::translate("ProgressReport", "type %1 of %2 done")
                                 .arg(type.name(), moduleName) +
                             QLatin1Char('\n'))
                                .toUtf8();
    if (std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_out) !=
            static_cast<std::size_t>(line.size()) ||
        std::fflush(m_out) != 0) {
        error = QCoreApplication::translate("ProgressReport", "cannot write to standard output");
        return false;
    }
    return true;
}
