// A plain tree view with the editor's fixed look, for the auxiliary trees.
#include "tree/zef_tree_view.h"

// Only the look is set here; the view keeps QTreeView's behaviour and model handling.
ZefTreeView::ZefTreeView(QWidget *parent) : QTreeView(parent) {
    setAnimated(false);
    // Selected rows are black while the view has focus and light grey otherwise, and with
    // show-decoration-selected at 0 the branch area stays out of the highlight.
    setStyleSheet(QStringLiteral(
        "QTreeView { alternate-background-color: #f9f9f9; font-size: 14px; "
        "show-decoration-selected: 0; } \t\t\t/*QTreeView::item { border: 1px solid #e9e9e9;  "
        "border-top-color: transparent; border - bottom - color: transparent; }*/\t\t\t\t"
        "QTreeView::item:hover { background: #eeeeee; } \t\t\tQTreeView::item:selected { "
        "background: #555555; } \t\t\tQTreeView::item:selected:active { background: #000000; } "
        "\t\t\tQTreeView::item:selected:!active { background: #c9c9c9;}"));
}
