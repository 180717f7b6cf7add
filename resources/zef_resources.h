// The editor's icons, compiled into the zef_resources library as ":/img/<name>.png".
#pragma once

// Width and height in pixels of every icon; views scale them down to 24 or 16.
constexpr int zefIconSize = 48;

// Registers the icons with Qt's resource system. Resources linked from a
// static library are not registered on their own: the application calls this
// once at start-up, before it loads the first ":/img/..." picture.
void initZefResources();
