// makeicon IN OUT SIZE: writes the picture IN as a SIZE x SIZE PNG, for the icon theme.
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: makeicon IN OUT SIZE\n");
        return 2;
    }
    const QImage in(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLatin1(argv[3]).toInt();
    if (in.isNull() || size <= 0) {
        std::fprintf(stderr, "makeicon: %s: not a picture, or a bad size\n", argv[1]);
        return 1;
    }
    // The icon is pixel art: a whole-number enlargement keeps its pixels sharp; anything
    // else is smoothed.
    const bool whole = size % in.width() == 0 && size % in.height() == 0;
    const QImage out = in.convertToFormat(QImage::Format_ARGB32)
                           .scaled(size, size, Qt::IgnoreAspectRatio,
                                   whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    if (!out.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "makeicon: %s: could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
