// Timing a command over several runs and printing it, as every benchmark program reports.
#pragma once

#include <functional>

class QTextStream;

struct Timing {
    double median;
    double low;
    double high;
};

QTextStream &benchOut();

// Milliseconds of run over count runs; prepare runs untimed before each, and pending events are
// handled before the clock starts, as the window's event loop would between two commands.
Timing measure(const std::function<void(int)> &run, const std::function<void(int)> &prepare = {},
               int count = 21);

// One line: the median with its range, and the target with "OVER" when the median misses it.
void report(const char *what, const Timing &timing, double target = 0);
