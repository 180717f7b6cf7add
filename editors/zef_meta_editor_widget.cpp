// The "Meta" tab: a type's metadata as JSON text, applied as a pending edit or restored.
#include "zef_meta_editor_widget.h"

#include "model/json_file_reader.h"
#include "model/pretty_printer.h"
#include "model/zef_meta_data_new.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <boost/json/parse_options.hpp>

#include <algorithm>

namespace {

// A module file holds its root object, "module", the "type" array and the type
// object before the metadata value starts.
const int typeObjectDepth = 4;

} // namespace

ZefMetaEditorWidget::ZefMetaEditorWidget(QWidget *parent)
    : QTabWidget(parent), m_text(new QPlainTextEdit), m_apply(new QPushButton(tr("Apply"))),
      m_restore(new QPushButton(tr("Restore"))) {
    m_text->setObjectName(QStringLiteral("metaText"));
    // The text is laid out with tabs and spaces as in the module file; a fixed
    // font and four-character tab stops keep its columns as they are there.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The tab stop is four widths of a space in the fixed font: with an 8 px space, for example,
    // it comes to 32 px, so a tab indents as far as four spaces do.
    m_text->setTabStopDistance(4 * m_text->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    m_apply->setObjectName(QStringLiteral("applyButton"));
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    auto *page = new QWidget(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_apply);
    buttons->addStretch();
    buttons->addWidget(m_restore);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    addTab(page, QStringLiteral("JSON"));
    connect(m_apply, &QPushButton::clicked, this, &ZefMetaEditorWidget::apply);
    connect(m_restore, &QPushButton::clicked, this, &ZefMetaEditorWidget::restore);
}

// The new object's value replaces whatever text is shown, applied or not, and the document starts
// out unmodified. Callers that may drop typed text call settleUnappliedText first.
void ZefMetaEditorWidget::setMetaData(const QSharedPointer<ZefMetaDataNew> &metaData) {
    m_metaData = metaData;
    restore();
}

void ZefMetaEditorWidget::refresh() {
    if (!hasUnappliedText())
        restore();
}

bool ZefMetaEditorWidget::hasUnappliedText() const {
    // Without an object there is nothing to apply to, so text typed into an empty editor never
    // counts as unapplied.
    return m_metaData && m_text->document()->isModified();
}

void ZefMetaEditorWidget::settleUnappliedText() {
    if (!hasUnappliedText())
        return;
    // The box offers only Apply and Discard, with no Cancel, so the caller always goes on once it
    // closes. Discard changes nothing here: the typed text stays until a restore or a new
    // setMetaData replaces it.
    QMessageBox box(QMessageBox::Question, tr("Metadata not applied"),
                    tr("The Meta text has changes that are not applied. Apply them?"),
                    QMessageBox::Apply | QMessageBox::Discard, this);
    box.button(QMessageBox::Apply)->setText(tr("Apply"));
    box.button(QMessageBox::Discard)->setText(tr("Discard changes"));
    box.setDefaultButton(QMessageBox::Apply);
    // Escape or closing the box counts as Discard, so only Apply, or Enter on the default button,
    // keeps the text.
    box.setEscapeButton(QMessageBox::Discard);
    if (box.exec() == QMessageBox::Apply)
        apply();
}

QSharedPointer<ZefMetaDataNew> ZefMetaEditorWidget::metaData() const {
    return m_metaData;
}

QPlainTextEdit *ZefMetaEditorWidget::textEdit() const {
    return m_text;
}

int ZefMetaEditorWidget::maxMetaDepth() {
    // The parse limit less the levels a module file wraps around the value. With Boost.JSON's
    // default max_depth of 32, this gives 28.
    return static_cast<int>(boost::json::parse_options().max_depth) - typeObjectDepth;
}

// A scalar counts 0, and each object or array adds one to its deepest child. For {"a":[1,{}]}: {}
// is 1, the array is 1+1=2 and the object is 2+1=3. An empty object or array gives 1.
int ZefMetaEditorWidget::nestingDepth(const boost::json::value &value) {
    int deepest = 0;
    if (const auto *object = value.if_object()) {
        for (const auto &member : *object)
            deepest = std::max(deepest, nestingDepth(member.value()));
        return deepest + 1;
    }
    if (const auto *array = value.if_array()) {
        for (const auto &element : *array)
            deepest = std::max(deepest, nestingDepth(element));
        return deepest + 1;
    }
    return 0;
}

void ZefMetaEditorWidget::restore() {
    m_text->setPlainText(m_metaData ? QString::fromUtf8(PrettyPrinter::print(m_metaData->value()))
                                    : QString());
    // The flag is cleared after setPlainText, so the shown text counts as applied and refresh will
    // replace it on the next change.
    m_text->document()->setModified(false);
}

void ZefMetaEditorWidget::apply() {
    if (!m_metaData)
        return;
    JsonFileReader reader;
    ReadProblem problem;
    // The reader reports any failure through problem. A non-null problem leaves the pending edit
    // and the text untouched.
    const boost::json::value &parsed = reader.parse(m_text->toPlainText().toUtf8(), problem);
    if (!problem.isNull()) {
        QMessageBox::critical(
            this, tr("JSON error"),
            tr("Line %1, column %2: %3").arg(problem.line).arg(problem.column).arg(problem.message),
            QMessageBox::Ok);
        return;
    }
    // Text that parses can still be too deep for the module file once the type levels wrap it. For
    // example, depth 29 against a maximum of 28 is refused here rather than saved.
    const int depth = nestingDepth(parsed);
    if (depth > maxMetaDepth()) {
        QMessageBox::critical(this, tr("JSON error"),
                              tr("The metadata is nested %1 levels deep; a module file can hold at "
                                 "most %2 levels of metadata and would not load again.")
                                  .arg(depth)
                                  .arg(maxMetaDepth()),
                              QMessageBox::Ok);
        return;
    }
    // The reader's value lives in its own memory; the pending edit needs a copy of its own.
    emit signalApplying();
    // A default storage_ptr puts the copy in the default memory resource, independent of reader,
    // which goes out of scope when apply returns.
    m_metaData->setPendingEdit(boost::json::value(parsed, boost::json::storage_ptr()));
    // The applied text now counts as unmodified, and dataChanged is emitted only after the pending
    // edit is in place.
    m_text->document()->setModified(false);
    emit dataChanged();
}
