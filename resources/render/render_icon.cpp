// Build-time tool: renders one of our SVG icon sources to a transparent square PNG.
#include "resources/zef_resources.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace {

// QtSvg only warns about markup it cannot draw; we fail the build instead, so
// that a broken icon never ships silently.
bool svgComplained = false;

void reportMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        svgComplained = true;
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

int fail(const QString &message) {
    std::fprintf(stderr, "zef_render_icon: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: zef_render_icon <source.svg> <target.png> [size]\n");
        return 2;
    }
    // The application icon is also rendered at the sizes of the desktop's icon theme.
    const int size = argc == 4 ? std::atoi(argv[3]) : zefIconSize;
    if (size <= 0)
        return fail(QStringLiteral("the size must be a positive number of pixels"));
    const QString source = QFile::decodeName(argv[1]);
    const QString target = QFile::decodeName(argv[2]);
    qInstallMessageHandler(reportMessage);

    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return fail(source + QStringLiteral(": not a drawable SVG file"));
    // The icons are drawn on a square grid; any other shape would be stretched.
    const QRectF viewBox = renderer.viewBoxF();
    if (viewBox.isEmpty() || viewBox.width() != viewBox.height())
        return fail(source + QStringLiteral(": the view box must be a non-empty square"));

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (svgComplained)
        return fail(source + QStringLiteral(": the SVG uses markup that cannot be drawn"));

    // A half-written PNG would look up to date to the build, so remove it.
    if (!image.save(target, "PNG")) {
        QFile::remove(target);
        return fail(target + QStringLiteral(": cannot write the PNG file"));
    }
    return 0;
}
