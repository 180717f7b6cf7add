// Value editors of the settings panel, chosen by the kind code each row keeps in the settings
// model.
#pragma once

#include "editors/delegate.h"
#include "meta/zef_meta_model.h"

#include <QPointer>

// Built on the label column's painter so that both columns share one framed cell drawing.
class ZefDelegate : public Delegate {
    Q_OBJECT

public:
    // Kind codes the settings panel gives its own rows, beside the metadata kinds.
    enum PanelKind { PrototypeKind = 302, PictureKind = 303, PlatformKind = 307, StatesKind = 313 };
    // The settings panel's mode; in any other mode every cell gets the base class's editor.
    enum { SettingsMode = 2 };

    ZefDelegate(ZefMetaModel *model, QObject *parent);

    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    // A flag flips on one click or Space instead of opening an editor.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The picture dialog is a window of its own and keeps its place instead of the cell's.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    // The kind of the row at index; 0 outside mode 2 or for another model's index.
    int kindAt(const QModelIndex &index) const;
    QWidget *createPictureDialog(QWidget *parent) const;

    QPointer<ZefMetaModel> m_model;
    int m_mode = 0;
};
