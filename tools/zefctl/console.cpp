// Console output in the local encoding.
#include "console.h"

#include <QCoreApplication>

#include <iostream>

namespace zefctl {

QString tr(const char *text) {
    return QCoreApplication::translate("zefctl", text);
}

void print_out(const QString &text) {
    std::cout << text.toLocal8Bit().constData() << std::flush;
}

void print_error(const QString &text) {
    std::cerr << "zefctl: " << text.toLocal8Bit().constData() << std::endl;
}

} // namespace zefctl
