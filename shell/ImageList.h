#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QStringList>

// The navigator's pictures, each 16 x 16 under a key.
class ImageList : public QObject
{
    Q_OBJECT

public:
    explicit ImageList(QObject *parent = nullptr);

    static const QStringList &keys();
    QPixmap picture(const QString &key) const { return m_pictures.value(key); }

private:
    QHash<QString, QPixmap> m_pictures;
};
