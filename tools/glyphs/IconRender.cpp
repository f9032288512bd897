// tidewell-icons: draws the application icon from its SVG drawing at build time, as the
// PNG pictures of each size that the icon theme and the program's own resource carry, and
// as the Windows icon file that the Windows programs carry.
//
//   tidewell-icons DRAWING.svg OUTPUT_FOLDER SIZE... [--ico NAME.ico SIZE...]
//
// Each size becomes OUTPUT_FOLDER/SIZE.png, SIZE x SIZE pixels on a transparent ground.
// With --ico, OUTPUT_FOLDER/NAME.ico holds the pictures of the sizes after it, each as a
// PNG entry, which Windows reads since Vista.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// The size `text` names, or 0 when it names none.
int Pixels(const QString& text)
{
    bool number = false;
    const int pixels = text.toInt(&number);
    if (!number || pixels < 1 || pixels > 1024) {
        std::fprintf(stderr, "tidewell-icons: not a size: %s\n", qPrintable(text));
        return 0;
    }
    return pixels;
}

QByteArray Png(QSvgRenderer& svg, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool Write(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "tidewell-icons: cannot write %s\n", qPrintable(name));
        return false;
    }
    return true;
}

void AppendLe(QByteArray& bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An icon file: the directory (ICONDIR), one 16-byte entry (ICONDIRENTRY) per picture, then
// the pictures. An entry's width and height are one byte each; 0 stands for 256.
QByteArray Ico(const QList<QPair<int, QByteArray>>& pictures)
{
    QByteArray ico;
    AppendLe(ico, 0, 2);  // reserved
    AppendLe(ico, 1, 2);  // an icon, not a cursor
    AppendLe(ico, static_cast<quint32>(pictures.size()), 2);
    quint32 offset = static_cast<quint32>(6 + 16 * pictures.size());
    for (const auto& [pixels, png] : pictures) {
        AppendLe(ico, static_cast<quint32>(pixels & 0xFF), 1);  // width
        AppendLe(ico, static_cast<quint32>(pixels & 0xFF), 1);  // height
        AppendLe(ico, 0, 1);                                    // no palette
        AppendLe(ico, 0, 1);                                    // reserved
        AppendLe(ico, 1, 2);                                    // colour planes
        AppendLe(ico, 32, 2);                                   // bits per pixel
        AppendLe(ico, static_cast<quint32>(png.size()), 4);
        AppendLe(ico, offset, 4);
        offset += static_cast<quint32>(png.size());
    }
    for (const auto& picture : pictures)
        ico += picture.second;
    return ico;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: tidewell-icons DRAWING.svg OUTPUT_FOLDER SIZE... "
                     "[--ico NAME.ico SIZE...]\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "tidewell-icons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    int i = 3;
    for (; i < argc && QLatin1String(argv[i]) != QLatin1String("--ico"); ++i) {
        const QString size = QString::fromLocal8Bit(argv[i]);
        const int pixels = Pixels(size);
        if (pixels == 0 || !Write(folder + size + QStringLiteral(".png"), Png(svg, pixels)))
            return 1;
    }
    if (i == argc)
        return 0;
    if (i + 2 >= argc) {
        std::fprintf(stderr, "tidewell-icons: --ico needs a file name and sizes\n");
        return 2;
    }
    const QString ico = folder + QString::fromLocal8Bit(argv[i + 1]);
    QList<QPair<int, QByteArray>> pictures;
    for (i += 2; i < argc; ++i) {
        const int pixels = Pixels(QString::fromLocal8Bit(argv[i]));
        if (pixels == 0 || pixels > 256) {
            std::fprintf(stderr, "tidewell-icons: an icon file holds sizes up to 256\n");
            return 1;
        }
        pictures.append({pixels, Png(svg, pixels)});
    }
    return Write(ico, Ico(pictures)) ? 0 : 1;
}
