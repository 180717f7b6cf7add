// Decoded tree icons shared by every node that shows them, each decoded once.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

class IconCache {
public:
    static IconCache &instance();

    // A Qt resource such as ":/img/module.png", scaled to the tree's icon size.
    QPixmap resource(const QString &path);
    // A type picture from the objects icon directory; the not-found icon when it cannot be read.
    QPixmap picture(const QString &pictureName);

    // Defaults to <installation root>/assets/objects_icons; tests point it elsewhere.
    void setPictureDirectory(const QString &directory);
    QString pictureDirectory();

    static QPixmap scaled(const QPixmap &pixmap);

private:
    IconCache() = default;
    void clear();
    void ensureClearedWithApplication();

    QHash<QString, QPixmap> m_resources;
    QHash<QString, QPixmap> m_pictures;
    QString m_pictureDirectory;
    bool m_pictureDirectoryKnown = false;
    bool m_clearRegistered = false;
};
