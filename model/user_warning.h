// The one place where the data models warn the user; the GUI installs a message box, tests a
// recorder.
#pragma once

#include <QString>

#include <functional>

class UserWarning {
public:
    using Handler = std::function<void(const QString &title, const QString &text)>;

    // An empty handler restores the default, which shows nothing.
    static void setHandler(Handler handler);
    static void show(const QString &title, const QString &text);

private:
    static Handler &handler();
};
