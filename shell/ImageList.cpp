/*
 * Loads each navigator picture from the program's resources once, in the constructor, and keeps it
 * under its key.
 */
#include "shell/ImageList.h"

// Pixmaps need a running GUI application, so create this after it. The key is also the file name:
// "duck" loads :/assets/duck.xpm.
ImageList::ImageList(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("imglstMain"));
    for (const QString &key : keys()) {
        m_pictures.insert(key, QPixmap(QStringLiteral(":/assets/%1.xpm").arg(key)));
    }
}

// The list is built on the first call and shared afterwards. A key added here needs an .xpm of the
// same name among the resources; without it the picture is null.
const QStringList &ImageList::keys()
{
    static const QStringList list = {
        QStringLiteral("butterfly"), QStringLiteral("present"),     QStringLiteral("diamond"),
        QStringLiteral("duck"),      QStringLiteral("fire"),        QStringLiteral("fobby"),
        QStringLiteral("frog"),      QStringLiteral("trash"),       QStringLiteral("help"),
        QStringLiteral("lightbulb"), QStringLiteral("mailbox"),     QStringLiteral("openpresent"),
        QStringLiteral("phone"),     QStringLiteral("puke"),        QStringLiteral("oxwing"),
        QStringLiteral("scorpion"),  QStringLiteral("sign"),        QStringLiteral("television"),
        QStringLiteral("ufo"),       QStringLiteral("exclamation"), QStringLiteral("drandonuts"),
        QStringLiteral("atm"),       QStringLiteral("nessrobot"),   QStringLiteral("cameraguy"),
        QStringLiteral("chicks"),    QStringLiteral("tenda"),       QStringLiteral("hippie"),
        QStringLiteral("teddybear")};
    return list;
}
