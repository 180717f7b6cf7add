// libFuzzer target: a module file read, written, read back and written again gives the same bytes.
#include "fuzz_round_trip.h"

#include "model/module_reader.h"
#include "model/zef_module.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::checkRoundTrip<ZefModule>(
        fuzz::bytes(data, size), QStringLiteral("module_fuzz.zef"),
        [](const boost::json::value &document, const QSharedPointer<ZefModule> &module) {
            ModuleReader().read(document, module);
        });
    return 0;
}
