// Decoded tree icons shared by every node that shows them, each decoded once.
#include "icon_cache.h"

#include "framework/environment_singleton.h"
#include "framework/regular_file.h"

#include <QCoreApplication>
#include <QDir>

namespace {
// Every icon is scaled to this square, ignoring its aspect ratio.
const int iconSize = 24;
}

// The cache is a function-local static, built on first use and shared by every caller.
IconCache &IconCache::instance() {
    static IconCache cache;
    return cache;
}

// Pixmaps must not outlive the application object; the cache empties with it.
void IconCache::clear() {
    m_resources.clear();
    m_pictures.clear();
}

// Registration happens once, on the first lookup. The post routine runs when the application
// object is destroyed, which empties both hashes before their pixmaps would outlive it.
void IconCache::ensureClearedWithApplication() {
    if (m_clearRegistered)
        return;
    m_clearRegistered = true;
    qAddPostRoutine([] { IconCache::instance().clear(); });
}

QPixmap IconCache::scaled(const QPixmap &pixmap) {
    // A null pixmap is returned as it is, so callers can still detect a failed load with isNull.
    if (pixmap.isNull())
        return pixmap;
    return pixmap.scaled(iconSize, iconSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QPixmap IconCache::resource(const QString &path) {
    ensureClearedWithApplication();
    auto it = m_resources.constFind(path);
    if (it == m_resources.constEnd())
        it = m_resources.insert(path, scaled(QPixmap(path)));
    return *it;
}

QPixmap IconCache::picture(const QString &pictureName) {
    // An empty name gets the not-found icon directly and is never stored in m_pictures.
    if (pictureName.isEmpty())
        return resource(QStringLiteral(":/img/not_found.png"));
    ensureClearedWithApplication();
    auto it = m_pictures.constFind(pictureName);
    if (it == m_pictures.constEnd()) {
        // Through the one file reader: a FIFO or a device by that name must not stop the tree.
        QPixmap pixmap;
        QByteArray bytes;
        if (velmoric::read_regular_file(QDir(pictureDirectory()).filePath(pictureName),
                                        velmoric::read_limit::picture,
                                        bytes) == velmoric::file_read::read)
            pixmap.loadFromData(bytes);
        // A picture that cannot be read is cached as the not-found icon, so the file is not read
        // again until setPictureDirectory empties m_pictures.
        it = m_pictures.insert(pictureName, pixmap.isNull()
                                                ? resource(QStringLiteral(":/img/not_found.png"))
                                                : scaled(pixmap));
    }
    return *it;
}

void IconCache::setPictureDirectory(const QString &directory) {
    m_pictureDirectory = directory;
    m_pictureDirectoryKnown = true;
    // Cached pictures are keyed by name alone, so those read from the old directory must go.
    m_pictures.clear();
}

QString IconCache::pictureDirectory() {
    // The default directory is worked out once, on first use, unless setPictureDirectory came
    // first.
    if (!m_pictureDirectoryKnown) {
        const auto root = velmoric::installation_root() / "assets" / "objects_icons";
        m_pictureDirectory = QString::fromStdString(root.string());
        m_pictureDirectoryKnown = true;
    }
    return m_pictureDirectory;
}
