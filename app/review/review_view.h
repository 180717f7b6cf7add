// What the review windows' views share: lists read row by row, and text whose columns line up.
#pragma once

#include <QFont>

class QTableView;

namespace ReviewView {

// One selectable row per item, never edited, without row numbers or wrapped cells.
void setUpList(QTableView &table);
// The font of SQL and of file text.
QFont fixedFont();

} // namespace ReviewView
