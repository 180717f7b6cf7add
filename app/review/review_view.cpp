// What the review windows' views share: lists read row by row, and text whose columns line up.
#include "app/review/review_view.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QTableView>

namespace ReviewView {

void setUpList(QTableView &table) {
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setWordWrap(false);
    table.verticalHeader()->hide();
}

// A platform without a desktop theme names no fixed font and answers with the proportional one.
QFont fixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}

} // namespace ReviewView
