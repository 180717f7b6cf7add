// Helpers shared by the editor tests: the fixture workspace with the editors' own files.
#include "editor_test_support.h"

#include "../tree/tree_test_support.h"
#include "tests/test_paths.h"

#include <QFile>
#include <QTest>

namespace EditorTestSupport {

QString fixture(const QString &name) {
    return sourcePath(QStringLiteral("tests/editors/fixtures/") + name);
}

QStringList strings(std::initializer_list<const char *> texts) {
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}

void resetWorkspace() {
    TreeTestSupport::resetWorkspace();
    for (const char *name : {"module_shop.zef", "chain_file_shop.zeflcs"}) {
        const QString file = QString::fromLatin1(name);
        QVERIFY(QFile::copy(fixture(file), TreeTestSupport::definitionPath(file)));
    }
}

} // namespace EditorTestSupport
