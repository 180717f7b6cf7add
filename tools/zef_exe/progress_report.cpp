// What zef.exe prints on standard output: the plan, one "[V]" line per finished type and "[!]"
// lines.
#include "progress_report.h"

#include <QByteArray>
#include <QCoreApplication>

ProgressReport::ProgressReport(std::FILE *out) : m_out(out) {}

void ProgressReport::statement(const QString &sql) {
    line(sql);
}

void ProgressReport::typeDone(const QString &typeName) {
    line(QStringLiteral("[V] ") +
         QCoreApplication::translate("ProgressReport", "type %1 done").arg(typeName));
}

void ProgressReport::line(const QString &text) {
    // Flushed per line, so that the editor's progress follows the work.
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), m_out);
    std::fflush(m_out);
}
