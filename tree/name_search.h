// The search as the user types: waits for a pause in the typing, then walks the tree in slices
// short enough that the window never misses a frame, and reports the hits once the walk ends.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QTimer>

#include <memory>

class NameWalk;
class ZefTreeModel;

class NameSearch : public QObject {
    Q_OBJECT
public:
    // How long typing must pause before a search starts, and how long one slice may take.
    static const int pauseMs = 150;
    static const int sliceMs = 8;

    explicit NameSearch(ZefTreeModel *model, QObject *parent = nullptr);
    ~NameSearch() override;

    // Every node whose name matches text (trimmed), in pre-order, found at once.
    static QList<QModelIndex> findAll(const ZefTreeModel &model, const QString &text);

    // True from a new text until its hits are reported.
    bool isPending() const;

public slots:
    // A blank text is reported at once; any other once the typing pauses.
    void slotSetText(const QString &text);
    // Reports the hits of the latest text at once (Return in the search field).
    void slotFinishNow();

signals:
    // The hits of text in pre-order; text is trimmed, and empty for a cleared search.
    void signalFound(const QString &text, const QList<QModelIndex> &hits);

private:
    void startWalk();
    // A walk holds nodes of the tree as it was: after any change it starts again.
    void restartWalk();
    void slotSlice();
    // Goes on with the walk for milliseconds (a negative value: to its end) and reports its hits
    // once it ends.
    void walk(int milliseconds);

    ZefTreeModel *m_model;
    QString m_text;
    QTimer m_pause;
    QTimer m_slice;
    std::unique_ptr<NameWalk> m_walk;
};
