#include "app/log_row_header.h"

#include <QEvent>

namespace {

int digitCount(int number) {
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

} // namespace

LogRowHeader::LogRowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

QSize LogRowHeader::sectionSizeFromContents(int logicalIndex) const {
    const QVariant label = model() ? model()->headerData(logicalIndex, orientation()) : QVariant();
    // Only the plain row numbers share a size; any other label is measured as it is.
    bool isNumber = false;
    const int number = label.toInt(&isNumber);
    if (!isNumber || label.type() != QVariant::Int || number < 0)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    const int digits = digitCount(number);
    auto cached = m_sizeByDigits.constFind(digits);
    if (cached == m_sizeByDigits.constEnd())
        cached = m_sizeByDigits.insert(digits, QHeaderView::sectionSizeFromContents(logicalIndex));
    return *cached;
}

bool LogRowHeader::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        m_sizeByDigits.clear();
        break;
    default:
        break;
    }
    return QHeaderView::event(event);
}
