// The row numbers of the log.
#pragma once

#include <QHash>
#include <QHeaderView>

// A number's size depends only on how many digits it has, so each width is measured once per
// digit count. The stock header measures up to 200 row texts each time a row is added, which made
// the log rows of a long "Save all" cost as much as writing the files.
class LogRowHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit LogRowHeader(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent *event) override;

private:
    mutable QHash<int, QSize> m_sizeByDigits;
};
