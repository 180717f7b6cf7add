// The search as the user types: each keystroke starts a walk over the tree in slices short enough
// that the window never misses a frame, narrowing the hits of the text before it where it can, and
// the hits are shown once the typing pauses (or at once on Return).
#pragma once

#include <QModelIndex>
#include <QObject>
#include <QTimer>
#include <QVector>

#include <memory>

class NameWalk;
class ZefTreeModel;

class NameSearch : public QObject {
    Q_OBJECT
public:
    // How long typing must pause before the hits are shown, and how long one slice may take.
    static const int pauseMs = 150;
    static const int sliceMs = 5;

    explicit NameSearch(ZefTreeModel *model, QObject *parent = nullptr);
    ~NameSearch() override;

    // Every node whose name matches text (trimmed), in pre-order, found at once.
    static QVector<QModelIndex> findAll(const ZefTreeModel &model, const QString &text);

    // True from a new text until its hits are reported.
    bool isPending() const;

public slots:
    // A blank text is reported at once; any other once the typing pauses.
    void slotSetText(const QString &text);
    // Reports the hits of the latest text at once (Return in the search field).
    void slotFinishNow();

signals:
    // The hits of text in pre-order; text is trimmed, and empty for a cleared search.
    void signalFound(const QString &text, const QVector<QModelIndex> &hits);

private:
    void startWalk();
    // A walk holds nodes of the tree as it was: after any change it starts again, over the whole
    // tree.
    void restartWalk();
    void slotSlice();
    void slotPaused();
    // Goes on with the walk for milliseconds (a negative value: to its end); true once it ended.
    bool walk(int milliseconds);
    void report();

    ZefTreeModel *m_model;
    QString m_text;
    bool m_reportDue = false;
    QTimer m_pause;
    QTimer m_slice;
    std::unique_ptr<NameWalk> m_walk;
    // The last text whose walk ended, and its hits: a text that only adds to it matches a part
    // of them.
    QString m_walkedText;
    QVector<QModelIndex> m_walkedHits;
    bool m_walked = false;
};
