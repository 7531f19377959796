// Showing a file to the user in the desktop's file manager, selected where the file manager
// supports it (the freedesktop.org FileManager1 service), else by opening its folder.
// Main thread; returns at once.
#pragma once

#include <QString>

namespace vellamor {

void revealInFileManager(const QString& path);

}  // namespace vellamor
