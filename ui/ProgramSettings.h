#pragma once

#include <QSettings>

// The program's own settings (recent images, last folders, the original of each image),
// under one name whatever the application object was told.
inline QSettings ProgramSettings()
{
    return QSettings(QStringLiteral("Oxwing"), QStringLiteral("Oxwing"));
}
