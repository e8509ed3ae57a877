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
// stays the same.
inline void RememberSetting(const QString &key, const QVariant &value)
{
    QSettings settings = ProgramSettings();
    if (settings.value(key) != value)
        settings.setValue(key, value);
}
