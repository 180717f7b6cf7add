// Registration of the icon resources compiled into this library.
#include "resources/zef_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a global function, so this must stay outside any namespace.
void initZefResources() {
    Q_INIT_RESOURCE(zef_icons);
}
