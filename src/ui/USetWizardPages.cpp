/*
 * Lays out the step pages of the set wizards. Each constructor creates child widgets, names them
 * with Named and places them in layouts, and the small helpers give the grids, schema lists and
 * progress bars the same setup on every page. Packages later find these controls by object name,
 * so those names are what ties a page to its behaviour. TSimpleSummaryDlg reuses the preview
 * summary page and removes its preview widgets.
 */
#include "ui/USetWizardPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace verrandel::ui {
namespace {

// Row height is fixed at the font height plus 10 pixels, and the Fixed resize mode stops the view
// from measuring each row's content, which keeps grids with thousands of rows fast.
QTableView* SetGrid(QWidget* parent, const char* name) {
    auto* grid = Named(new QTableView(parent), name);
    grid->setAlternatingRowColors(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 10);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return grid;
}

// The policy and the minimum of 24 characters give the list a width from that length, not from its
// longest item, so a very long schema name cannot widen the page.
QComboBox* SchemaCombo(QWidget* parent, const char* name) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(24);
    return combo;
}

// A progress bar with its percent on the right and, below it, its status and notice texts.
void AddBar(QVBoxLayout* root, QWidget* parent, const QString& caption, const char* bar, const char* percent,
            const char* message, const char* notice) {
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(caption, parent);
    // Both bar titles ("Table" and "All Tables") get the width of "All Tables " plus 8 pixels, so
    // the two bars start at the same x and line up.
    title->setMinimumWidth(title->fontMetrics().horizontalAdvance(QStringLiteral("All Tables ")) + 8);
    row->addWidget(title);
    auto* progress = Named(new QProgressBar(parent), bar);
    progress->setTextVisible(false);
    row->addWidget(progress, 1);
    auto* percentLabel = Named(new QLabel(parent), percent);
    // Room for "100 %" is reserved up front so the bar does not shrink as the percent text grows.
    percentLabel->setMinimumWidth(percentLabel->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 8);
    row->addWidget(percentLabel);
    root->addLayout(row);
    // The Ignored horizontal policy lets a long wrapped message break into lines rather than widen
    // the whole page.
    for (const char* name : {message, notice}) {
        auto* label = Named(new QLabel(parent), name);
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        root->addWidget(label);
    }
}

}  // namespace

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg(QWidget* parent)
    : TWizardDlg("TSelectSourceDBSchemaDlg", parent) {
    auto* top = new QHBoxLayout;
    top->addWidget(Named(new QLabel(tr("Schema"), this), "lblSourceSchema"));
    top->addWidget(SchemaCombo(this, "cbbSourceSchema"), 1);
    top->addWidget(Named(new QCheckBox(tr("Show Views"), this), "chkShowViews"));

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(SetGrid(this, "grdTableList"), 1);
    root->addLayout(NewSelectButtons(this));
}

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg(QWidget* parent) : TWizardDlg("TSelectDestDBSchemaDlg", parent) {
    auto* top = new QHBoxLayout;
    top->addWidget(Named(new QLabel(tr("Schema"), this), "lblDestSchema"));
    top->addWidget(SchemaCombo(this, "cbbDestSchema"), 1);

    auto* type = Named(new QGroupBox(tr("Import Type"), this), "rgConvertType");
    auto* typeLayout = new QHBoxLayout(type);
    auto* group = new QButtonGroup(type);
    int id = 0;
    // The button ids follow the list order: Replace 0, Append 1, Struct Only 2.
    for (const char* text : {"Replace", "Append", "Struct Only"}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), type);
        group->addButton(radio, id++);
        typeLayout->addWidget(radio);
    }
    typeLayout->addStretch(1);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(new QLabel(tr("Tables in the schema"), this));
    root->addWidget(SetGrid(this, "grdTableList"), 1);
    root->addWidget(type);
}

TItemMapDlg::TItemMapDlg(QWidget* parent) : TWizardDlg("TItemMapDlg", parent) {
    auto* root = new QVBoxLayout(this);
    root->addWidget(SetGrid(this, "grdTables"), 1);
    root->addLayout(NewSelectButtons(this));
}

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* parent) : TPreviewSummaryDlg(parent) {
    setObjectName(QStringLiteral("TSimpleSummaryDlg"));
    // The same options without the preview: the description takes the room.
    delete findChild<QWidget*>(QStringLiteral("lblPreview"));
    delete findChild<QWidget*>(QStringLiteral("grdPreview"));
    if (auto* summary = findChild<QPlainTextEdit*>(QStringLiteral("memSummary"))) {
        // The summary's height cap is lifted and, when the page layout is a QVBoxLayout, it gets
        // stretch 1 so it fills the room the preview left.
        summary->setMaximumHeight(QWIDGETSIZE_MAX);
        if (auto* root = qobject_cast<QVBoxLayout*>(layout())) {
            root->setStretchFactor(summary, 1);
        }
    }
}

TOutputAllDlg::TOutputAllDlg(QWidget* parent) : TConvertDlg("TOutputAllDlg", parent) {
    auto* root = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(SetGrid(split, "grdTables"));
    split->addWidget(NewRunOutput(split));
    // With stretch 3 against 2, the table grid gets three fifths of any extra height and the
    // output two fifths.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    root->addWidget(split, 1);
    AddBar(root, this, tr("Table"), "pbConvert", "lblPercent", "lblMessage", "lblNotify");
    // The second bar's controls carry the "Batch" names that TNItemConvertExecuteUIPackage::Bind
    // looks up.
    AddBar(root, this, tr("All Tables"), "pbBatch", "lblBatchPercent", "lblBatchMessage", "lblBatchNotify");

    root->addLayout(NewRunButtons(this));
}

}  // namespace verrandel::ui
