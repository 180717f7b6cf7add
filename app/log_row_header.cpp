#include "app/log_row_header.h"

#include <QEvent>

LogRowHeader::LogRowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {
    // As a table view sets up the header it makes itself: a click on a number selects the row.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize LogRowHeader::sectionSizeFromContents(int logicalIndex) const {
    const QVariant label = model() ? model()->headerData(logicalIndex, orientation()) : QVariant();
    // Only the plain row numbers are kept; any other label is measured as it is.
    if (label.type() != QVariant::Int)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    const int number = label.toInt();
    auto cached = m_sizeByNumber.constFind(number);
    if (cached == m_sizeByNumber.constEnd())
        cached = m_sizeByNumber.insert(number, QHeaderView::sectionSizeFromContents(logicalIndex));
    return *cached;
}

bool LogRowHeader::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        m_sizeByNumber.clear();
        break;
    default:
        break;
    }
    return QHeaderView::event(event);
}
