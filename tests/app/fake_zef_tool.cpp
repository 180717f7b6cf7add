// A stand-in for zef.exe whose output and end the tests choose through ZEF_FAKE_TOOL.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void write(std::FILE *out, const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

std::string variable(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

bool exists(const std::string &path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string mode = variable("ZEF_FAKE_TOOL");
    if (mode == "markers") {
        // One flushed line per type, as the real tool writes them.
        const int count = std::atoi(variable("ZEF_FAKE_TOOL_COUNT").c_str());
        for (int type = 1; type <= count; ++type)
            write(stdout, "[V] type " + std::to_string(type) + "\n");
    } else if (mode == "pairs") {
        write(stdout, "[V] a [V] b\n");
        write(stdout, "[V");
        write(stdout, "] c\n");
    } else if (mode == "arguments") {
        std::string text;
        for (int index = 1; index < argc; ++index)
            text += std::string("argument: ") + argv[index] + "\n";
        write(stdout, text);
    } else if (mode == "lines") {
        // Several lines in one write and one line cut in two, on both channels.
        write(stdout, "one\r\n[V] two\n\nth");
        write(stdout, "ree\n[V] four");
        write(stderr, "first\nsec");
        write(stderr, "ond\n");
    } else if (mode == "stderr") {
        write(stderr, "trouble\n");
    } else if (mode == "fail") {
        write(stdout, "partial\n");
        write(stderr, "broken\n");
        return 3;
    } else if (mode == "crash") {
        kill(getpid(), SIGKILL);
    } else if (mode == "nul") {
        write(stdout, std::string("visible\0hidden\n", 15));
    } else if (mode == "gate") {
        // Runs until the test opens the gate, so that it can act meanwhile.
        const std::string gate = variable("ZEF_FAKE_TOOL_GATE");
        while (!exists(gate))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        write(stdout, "[V] gated\n");
    } else {
        write(stderr, "fake zef.exe: unknown ZEF_FAKE_TOOL mode\n");
        return 99;
    }
    return 0;
}
