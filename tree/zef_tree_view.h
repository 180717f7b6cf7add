// A plain tree view with the editor's fixed look, for the auxiliary trees.
#pragma once

#include <QTreeView>

class ZefTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit ZefTreeView(QWidget *parent = nullptr);
};
