// The row numbers of the log.
#pragma once

#include <QHash>
#include <QHeaderView>

// Each row number is measured once. The stock header measures up to 200 row numbers each time a
// row is added, which made the log rows of a long "Save all" cost as much as writing the files.
class LogRowHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit LogRowHeader(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent *event) override;

private:
    mutable QHash<int, QSize> m_sizeByNumber;
};
