#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QStringList>

// The navigator's pictures, each 16 x 16 under a key.
class ImageList : public QObject
{
    Q_OBJECT

public:
    explicit ImageList(QObject *parent = nullptr);

    static const QStringList &keys();
    QIcon icon(const QString &key) const { return m_icons.value(key); }
    QPixmap picture(const QString &key) const { return m_pictures.value(key); }
    bool contains(const QString &key) const { return m_pictures.contains(key); }

private:
    QHash<QString, QPixmap> m_pictures;
    QHash<QString, QIcon> m_icons;
};
