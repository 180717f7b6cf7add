// libFuzzer target: a translation description loaded by a translator, with includes of itself.
#include "fuzz_support.h"

#include "framework/quick_translator.h"
#include "framework/translator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Descriptions are only read from files; includes resolve next to this one.
    static QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("fuzz.tr"));
    QFile file(path);
    fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "description written");
    file.write(fuzz::bytes(data, size));
    file.close();

    const velmoric::Translator translator(path);
    const QString status = translator.translate(nullptr, velmoric::QuickTranslator::statusKey);
    fuzz::check(status.isNull() || !translator.isEmpty(), "a loaded translator is not empty");
    return 0;
}
