// The one place where the data models warn the user; the GUI installs a message box, tests a
// recorder.
#include "user_warning.h"

UserWarning::Handler &UserWarning::handler() {
    static Handler installed;
    return installed;
}

void UserWarning::setHandler(Handler handler) {
    UserWarning::handler() = std::move(handler);
}

void UserWarning::show(const QString &title, const QString &text) {
    if (const auto &installed = handler())
        installed(title, text);
}
