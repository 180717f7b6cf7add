// libFuzzer target: a metatype catalogue read as the Metatype editor reads it, written back as it
// saves it, and read and written again.
#include "fuzz_support.h"

#include "meta/meta_catalogue.h"
#include "meta/zef_custom_type_model.h"
#include "meta/zef_meta_type_model.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    QString failure;
    const auto catalogue = MetaCatalogue::fromText(fuzz::bytes(data, size), &failure);
    // A refused catalogue is a valid outcome; only crashes and sanitizer findings count.
    if (!catalogue || !catalogue->readProblem().isNull())
        return 0;
    // Every name the catalogue offers resolves to some kind.
    for (const QString &name : catalogue->customTypes()->customTypeNames())
        catalogue->metaTypes()->kindOfTypeName(name);
    QByteArray written;
    try {
        written = catalogue->content();
    } catch (const std::exception &) {
        return 0; // a node the writer refuses: the editor's save reports it and writes nothing
    }
    // What the editor saved, it must open again and save to the same bytes.
    try {
        const auto again = MetaCatalogue::fromText(written, &failure);
        fuzz::check(again && again->readProblem().isNull(), "what the writer wrote reads again");
        fuzz::check(again->content() == written, "writing what was read back gives the same bytes");
    } catch (const std::exception &) {
        fuzz::check(false, "what the writer wrote is written again");
    }
    return 0;
}
