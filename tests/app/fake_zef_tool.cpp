// A stand-in for zef.exe whose output and end the tests choose through ZEF_FAKE_TOOL, and whose
// plans (--plan --format json) through ZEF_FAKE_PLAN.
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

void waitForGate(const std::string &gate) {
    while (!exists(gate))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The value after option, or an empty string.
std::string valueOf(int argc, char **argv, const std::string &option) {
    for (int index = 1; index + 1 < argc; ++index) {
        if (argv[index] == option)
            return argv[index + 1];
    }
    return "";
}

bool has(int argc, char **argv, const std::string &option) {
    for (int index = 1; index < argc; ++index) {
        if (argv[index] == option)
            return true;
    }
    return false;
}

std::string planJson(const std::string &errors, const std::string &steps) {
    return "{\"zef_plan\": 1, \"database\": \"sqlite:fake\", \"scope\": {\"all_types\": true},\n"
           " \"allow_data_loss\": false, \"digest\": \"fake\", \"applicable\": true,\n"
           " \"errors\": [" +
           errors + "], \"messages\": [], \"steps\": [" + steps + "]}\n";
}

// --plan --format json: the plan ZEF_FAKE_PLAN chooses. Its one step's SQL names the definitions
// it was planned for, so that the tests see which plan reaches --apply-plan.
int plan(int argc, char **argv) {
    const std::string gate = variable("ZEF_FAKE_PLAN_GATE");
    if (!gate.empty())
        waitForGate(gate);
    const std::string answer = variable("ZEF_FAKE_PLAN");
    if (answer == "refused") {
        write(stderr, "cannot read the definitions\n");
        return 1;
    }
    if (answer == "errors") {
        write(stdout, planJson("\"type alpha: broken\"", ""));
        write(stderr, "type alpha: broken\n");
        return 1;
    }
    if (answer == "empty") {
        write(stdout, planJson("", ""));
        return 0;
    }
    if (answer == "flood") {
        // A tool gone wrong: it writes until it is stopped.
        const std::string blanks(65536, ' ');
        for (;;)
            write(stdout, blanks);
    }
    std::string scope;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument != "--plan" && argument != "--format" && argument != "json")
            scope += " " + argument;
    }
    write(stdout, planJson("", "{\"type\": \"alpha\", \"table\": \"alpha\", \"column\": \"x\", "
                               "\"kind\": \"add column\", \"risk\": \"none\", \"reason\": \"\", "
                               "\"sql\": \"-- planned for" +
                                   scope + "\", \"drift\": false}"));
    return 0;
}

// For "arguments": the step of the plan file and who may read it.
void describePlanFile(const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "r");
    if (!file) {
        write(stdout, "plan: unreadable\n");
        return;
    }
    std::string content;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        content.append(buffer, read);
    std::fclose(file);
    const std::string start = "-- planned for";
    const std::size_t from = content.find(start);
    const std::size_t to = from == std::string::npos ? from : content.find('"', from);
    write(stdout,
          "plan: " + (to == std::string::npos ? "no step" : content.substr(from, to - from)) +
              "\n");
    struct stat status {};
    stat(path.c_str(), &status);
    char mode[16];
    std::snprintf(mode, sizeof mode, "%03o", unsigned(status.st_mode & 0777));
    write(stdout, std::string("plan file mode: ") + mode + "\n");
}

} // namespace

int main(int argc, char **argv) {
    if (has(argc, argv, "--plan"))
        return plan(argc, argv);
    const std::string mode = variable("ZEF_FAKE_TOOL");
    if (mode == "stale") {
        write(stdout, "[stale plan]\n");
        write(stderr, "nothing was written: the database or the definitions changed since the plan "
                      "was made\n");
        return 1;
    }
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
        const std::string planFile = valueOf(argc, argv, "--apply-plan");
        if (!planFile.empty())
            describePlanFile(planFile);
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
        waitForGate(variable("ZEF_FAKE_TOOL_GATE"));
        write(stdout, "[V] gated\n");
    } else {
        write(stderr, "fake zef.exe: unknown ZEF_FAKE_TOOL mode\n");
        return 99;
    }
    return 0;
}
