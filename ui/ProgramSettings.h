#pragma once

#include <QSettings>

// The program's own settings (recent images, last folders, the original of each image),
// under one name whatever the application object was told.
inline QSettings ProgramSettings()
{
    return QSettings(QStringLiteral("Oxwing"), QStringLiteral("Oxwing"));
}

// Sets a setting of the program's, only when it changes: every value set writes the settings
// file anew, and the file a folder is remembered by after each export and patch mostly
// stays the same. Nor are the settings opened to find that out when this process remembered
// that very value itself and their file is still the one it left (opening them looks for
// their file in every folder settings may be in, which costs more than exporting a small
// table); a change by anyone else since makes it a new file.
void RememberSetting(const QString &key, const QVariant &value);
