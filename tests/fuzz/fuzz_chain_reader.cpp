// libFuzzer target: a chain file read, written, read back and written again gives the same bytes.
#include "fuzz_round_trip.h"

#include "model/chain_file_reader.h"
#include "model/zef_chain_file.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::checkRoundTrip<ZefChainFile>(
        fuzz::bytes(data, size), QStringLiteral("chain_file_fuzz.zeflcs"),
        [](const boost::json::value &document, const QSharedPointer<ZefChainFile> &chainFile) {
            ChainFileReader().read(document, chainFile);
        });
    return 0;
}
